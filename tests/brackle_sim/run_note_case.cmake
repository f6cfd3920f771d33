# Runs "brackle-sim note [--module MODULE] [--mission MISSION] TEXT" with TEXT read from a
# file (notes are full of ";", which a CMake list would split), and checks
# that every line of the expected file appears, literally, in what it printed;
# a line "not: TEXT" says that TEXT must not appear (a warning that does not
# fit the value).
# The same note is then read from a file (--file FILE) and from standard
# input (--file -), which must print exactly the same.
# Usage: cmake -DTOOL=<brackle-sim> [-DEMULATOR=<qemu>] -DNOTE=<file>
#              -DEXPECTED=<file> -DWORK=<folder> [-DMISSION=<file>] [-DMODULE=<file>] -P run_note_case.cmake
foreach(var TOOL NOTE EXPECTED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_note_case: -D${var}=... is required")
  endif()
endforeach()

file(READ "${NOTE}" note)
string(REGEX REPLACE "\n$" "" note "${note}")
set(mission_args "")
if(MISSION)
  set(mission_args --mission "${MISSION}")
endif()
if(MODULE)
  list(APPEND mission_args --module "${MODULE}")
endif()
# A quoted argument stays one argument, semicolons included.
execute_process(COMMAND ${EMULATOR} ${TOOL} note ${mission_args} "${note}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "exit status ${status}, expected 0\n")
endif()

# The note's bytes, without the line end the case file has, in a file.
get_filename_component(case "${NOTE}" NAME_WE)
file(MAKE_DIRECTORY "${WORK}")
set(note_file "${WORK}/${case}.note")
file(WRITE "${note_file}" "${note}")
execute_process(COMMAND ${EMULATOR} ${TOOL} note ${mission_args} --file "${note_file}"
                RESULT_VARIABLE file_status OUTPUT_VARIABLE file_out ERROR_VARIABLE file_err)
execute_process(COMMAND ${EMULATOR} ${TOOL} note ${mission_args} --file -
                INPUT_FILE "${note_file}"
                RESULT_VARIABLE input_status OUTPUT_VARIABLE input_out ERROR_VARIABLE input_err)
if(NOT file_status STREQUAL "0" OR NOT file_out STREQUAL out)
  string(APPEND failures "--file ${note_file} (exit status ${file_status}) printed otherwise:\n${file_out}${file_err}\n")
endif()
if(NOT input_status STREQUAL "0" OR NOT input_out STREQUAL out)
  string(APPEND failures "--file - (exit status ${input_status}) printed otherwise:\n${input_out}${input_err}\n")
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
