# Runs one mission through brackle-sim on a module that must be refused:
# exit status 2 and exactly one line on standard error, holding each of
# the given parts.
# Usage: cmake -DEMULATOR=<qemu-i386 or empty> -DTOOL=<brackle-sim> -DMISSION=<mission> -DMODULE=<Brackle.osm>
#              -DPARTS=<part|part...> -P refused.cmake
foreach(var TOOL MISSION MODULE PARTS)
  if(NOT ${var})
    message(FATAL_ERROR "refused: -D${var}=... is required")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} "${TOOL}" "${MISSION}" --module "${MODULE}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "refused: ${MODULE} on ${MISSION} ended with exit ${rc}, not 2:\n${err}")
endif()
string(REGEX MATCHALL "\n" newlines "${err}")
list(LENGTH newlines lines)
if(NOT lines EQUAL 1 OR NOT err MATCHES "\n$")
  message(FATAL_ERROR "refused: ${MODULE} was refused in ${lines} lines, not one:\n${err}")
endif()
string(REPLACE "|" ";" parts "${PARTS}")
foreach(part IN LISTS parts)
  string(FIND "${err}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "refused: the refusal of ${MODULE} does not say \"${part}\":\n${err}")
  endif()
endforeach()
message(STATUS "refused: ${MODULE} is refused as it must be")
