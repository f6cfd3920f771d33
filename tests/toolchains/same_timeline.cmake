# Runs one mission through brackle-sim twice, on the shipped module and on
# another build of it, and fails unless both print the same lines and end
# with the same status, and the shipped module's run succeeds (two broken
# runs are not a match).
# Usage: cmake -DEMULATOR=<qemu-i386 or empty> -DTOOL=<brackle-sim> -DMISSION=<mission>
#              -DSHIPPED=<Brackle.osm> -DBUILT=<Brackle.osm> -P same_timeline.cmake
foreach(var TOOL MISSION SHIPPED BUILT)
  if(NOT ${var})
    message(FATAL_ERROR "same_timeline: -D${var}=... is required")
  endif()
endforeach()
foreach(module SHIPPED BUILT)
  if(NOT EXISTS "${${module}}")
    message(FATAL_ERROR "same_timeline: ${${module}} does not exist")
  endif()
endforeach()

foreach(module SHIPPED BUILT)
  execute_process(COMMAND ${EMULATOR} "${TOOL}" "${MISSION}" --module "${${module}}"
                  OUTPUT_VARIABLE ${module}_out ERROR_VARIABLE ${module}_err RESULT_VARIABLE ${module}_rc)
endforeach()

if(NOT SHIPPED_rc EQUAL 0)
  message(FATAL_ERROR "same_timeline: the shipped module ${SHIPPED} does not run ${MISSION} (exit ${SHIPPED_rc}):\n${SHIPPED_err}")
endif()
if(NOT BUILT_rc STREQUAL SHIPPED_rc)
  message(FATAL_ERROR "same_timeline: ${BUILT} ends ${MISSION} with exit ${BUILT_rc}, the shipped module with ${SHIPPED_rc}:\n${BUILT_err}")
endif()
if(NOT BUILT_out STREQUAL SHIPPED_out)
  # The first line that differs, numbered from 1.
  string(REPLACE ";" "\\;" SHIPPED_out "${SHIPPED_out}")
  string(REPLACE ";" "\\;" BUILT_out "${BUILT_out}")
  string(REPLACE "\n" ";" shipped_lines "${SHIPPED_out}")
  string(REPLACE "\n" ";" built_lines "${BUILT_out}")
  list(LENGTH shipped_lines shipped_count)
  list(LENGTH built_lines built_count)
  set(line 0)
  while(line LESS shipped_count AND line LESS built_count)
    list(GET shipped_lines ${line} want)
    list(GET built_lines ${line} got)
    if(NOT want STREQUAL got)
      break()
    endif()
    math(EXPR line "${line} + 1")
  endwhile()
  set(want "(no line)")
  set(got "(no line)")
  if(line LESS shipped_count)
    list(GET shipped_lines ${line} want)
  endif()
  if(line LESS built_count)
    list(GET built_lines ${line} got)
  endif()
  math(EXPR number "${line} + 1")
  message(FATAL_ERROR "same_timeline: ${BUILT} on ${MISSION} differs from the shipped module at line ${number}:\n"
                      "  shipped: ${want}\n  built:   ${got}")
endif()
message(STATUS "same_timeline: ${BUILT} runs ${MISSION} as the shipped module does")
