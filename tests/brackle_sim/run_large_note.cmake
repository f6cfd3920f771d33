# Writes a note larger than one command-line argument may be (128 KB on
# Linux) and explains it with "brackle-sim note --file": every entry is
# read, the last one too.
# Usage: cmake -DTOOL=<brackle-sim> [-DEMULATOR=<qemu>] -DWORK=<folder> -P run_large_note.cmake
foreach(var TOOL WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_large_note: -D${var}=... is required")
  endif()
endforeach()
# 40,000 entries of one name, 200,000 bytes; then one of its own.
string(REPEAT "same=1;" 40000 note)
string(APPEND note "last=7")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/large.note" "${note}")
execute_process(COMMAND ${EMULATOR} ${TOOL} note --file "${WORK}/large.note"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "exit status ${status}, expected 0\n")
endif()
foreach(text "  entry 40001: \"last\" -> \"7\"" "      read as integer 7," "39999 warnings:"
             "  entry 40000: ignored: entry 1 already defines \"same\"")
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND failures "missing from the output: ${text}\n")
  endif()
endforeach()
if(failures)
  string(SUBSTRING "${out}" 0 2000 head)
  message(FATAL_ERROR "brackle-sim note --file (a 280 KB note):\n${failures}--- stdout begins:\n${head}--- stderr:\n${err}")
endif()
