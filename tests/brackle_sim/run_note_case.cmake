# Runs "brackle-sim note [--mission MISSION] TEXT" with TEXT read from a
# file (notes are full of ";", which a CMake list would split), and checks
# that every line of the expected file appears, literally, in what it printed;
# a line "not: TEXT" says that TEXT must not appear (a warning that does not
# fit the value).
# Usage: cmake -DTOOL=<brackle-sim> [-DEMULATOR=<qemu>] -DNOTE=<file>
#              -DEXPECTED=<file> [-DMISSION=<file>] -P run_note_case.cmake
foreach(var TOOL NOTE EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_note_case: -D${var}=... is required")
  endif()
endforeach()

file(READ "${NOTE}" note)
string(REGEX REPLACE "\n$" "" note "${note}")
# A quoted argument stays one argument, semicolons included.
if(MISSION)
  execute_process(COMMAND ${EMULATOR} ${TOOL} note --mission "${MISSION}" "${note}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  execute_process(COMMAND ${EMULATOR} ${TOOL} note "${note}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "exit status ${status}, expected 0\n")
endif()
# One expected text per line; semicolons are parked while the lines are
# made into a list, so they do not split it.
file(READ "${EXPECTED}" expected)
string(REPLACE ";" "<semicolon>" expected "${expected}")
string(REPLACE "\n" ";" expected_lines "${expected}")
foreach(line IN LISTS expected_lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE "<semicolon>" ";" line "${line}")
  if(line MATCHES "^not: (.*)$")
    string(FIND "${out}" "${CMAKE_MATCH_1}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "printed, but must not be: ${CMAKE_MATCH_1}\n")
    endif()
    continue()
  endif()
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND failures "missing from the output: ${line}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "brackle-sim note (${NOTE}):\n${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
