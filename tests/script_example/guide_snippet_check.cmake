# cmake -DGUIDE=<page.md> -DSOURCE=<project> -DWORK=<folder> -DPROGRAM=<target>
#       [-DGENERATOR=<name>] [-DCXX=<compiler>] [-DCC=<compiler>] [-DJOBS=<n>]
#       -P guide_snippet_check.cmake
#
# Does what a reader of the guide does with its CMake snippet, exactly as
# printed: copies the project (without its build folders and history) into
# WORK/src, writes the guide's marked files into the copy (as a reader who
# typed them in), appends each block marked "<!-- append to: PATH -->" to
# that file of the copy (the place the guide tells the reader to put it),
# then configures the copy, builds PROGRAM (a test program the snippet
# defines) and runs it. Fails with the step that failed and its output.
# The copy is remade on every run, so a stale file never passes.
cmake_minimum_required(VERSION 3.25)
foreach(required GUIDE SOURCE WORK PROGRAM)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "guide_snippet_check: -D${required}=... is required")
  endif()
endforeach()
if(NOT DEFINED JOBS)
  set(JOBS 3)
endif()

set(copy "${WORK}/src")
set(build "${WORK}/build")
file(REMOVE_RECURSE "${copy}" "${build}")
file(MAKE_DIRECTORY "${copy}")
file(GLOB entries RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(entry IN LISTS entries)
  if(entry STREQUAL "build" OR entry STREQUAL ".git")
    continue()
  endif()
  file(COPY "${SOURCE}/${entry}" DESTINATION "${copy}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DGUIDE=${GUIDE} -DOUT=${copy}
                        -P "${CMAKE_CURRENT_LIST_DIR}/extract_guide_files.cmake"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "guide_snippet_check: the guide's files could not be taken out of ${GUIDE}")
endif()

# Each "append to" block, in page order, added to the end of its file.
file(READ "${GUIDE}" page)
set(marker "<!-- append to: ")
include("${CMAKE_CURRENT_LIST_DIR}/guide_blocks.cmake")
set(appended 0)
while(TRUE)
  guide_next_block(page "${marker}" "${GUIDE}" target code)
  if(target STREQUAL "")
    break()
  endif()
  if(NOT EXISTS "${copy}/${target}")
    message(FATAL_ERROR "${GUIDE}: the guide appends to ${target}, which the project does not have")
  endif()
  file(APPEND "${copy}/${target}" "\n${code}")
  math(EXPR appended "${appended} + 1")
endwhile()
if(appended EQUAL 0)
  message(FATAL_ERROR "${GUIDE}: no code block is marked with ${marker}PATH -->")
endif()

# A step's failure shows its last lines: enough to see the first error.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(LENGTH "${out}" length)
    if(length GREATER 6000)
      math(EXPR from "${length} - 6000")
      string(SUBSTRING "${out}" ${from} -1 out)
    endif()
    message(FATAL_ERROR "guide_snippet_check: ${what} failed (status ${status}):\n${out}")
  endif()
endfunction()

set(configure "${CMAKE_COMMAND}" -S "${copy}" -B "${build}" -DCMAKE_BUILD_TYPE=Debug -DBRACKLE_SANITIZERS=)
if(GENERATOR)
  list(APPEND configure -G "${GENERATOR}")
endif()
if(CXX)
  list(APPEND configure "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
if(CC)
  list(APPEND configure "-DCMAKE_C_COMPILER=${CC}")
endif()
run_step("configuring the project with the guide's snippet" ${configure})
run_step("building ${PROGRAM}" "${CMAKE_COMMAND}" --build "${build}" --target ${PROGRAM} -j ${JOBS})
run_step("running ${PROGRAM}" "${build}/${PROGRAM}")
message(STATUS "guide_snippet_check: the snippet configures, builds ${PROGRAM}, and its tests pass")
