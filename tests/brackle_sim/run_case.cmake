# Runs brackle-sim once and checks its exit status and what it printed.
# Usage: cmake -DTOOL=<brackle-sim> [-DEMULATOR=<qemu>] -DARGS=<a|b|...>
#              -DEXIT=<status> -DEXPECT=<text|text|...> [-DABSENT=<text|...>]
#              [-DFIRST=<line>] [-DINORDER=<text|text|...>] [-DMERGED=1] -P run_case.cmake
# Every EXPECT text must appear, literally, in standard output or error, and
# no ABSENT text may; the INORDER texts must appear in that order, each
# after the one before. MERGED: standard output and error go to one pipe,
# so what the program wrote reaches it in the order written (a pipe, not a
# terminal: the program's buffering shows);
# FIRST, if given, must be the first line of standard output.
# An empty argument stays an argument ("a||b" is three).
cmake_minimum_required(VERSION 3.25)
foreach(var TOOL EXIT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_case: -D${var}=... is required")
  endif()
endforeach()

string(REPLACE "|" ";" args "${ARGS}")
# Each argument is bracket-quoted, since an unquoted list would drop the empty ones.
set(quoted_args "")
foreach(arg IN LISTS args)
  string(APPEND quoted_args " [==[${arg}]==]")
endforeach()
if(MERGED)
  set(err_variable out)
else()
  set(err_variable err)
endif()
cmake_language(EVAL CODE "execute_process(COMMAND \${EMULATOR} \${TOOL} ${quoted_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE ${err_variable})")
set(printed "${out}${err}")

set(failures "")
if(NOT status STREQUAL "${EXIT}")
  string(APPEND failures "exit status ${status}, expected ${EXIT}\n")
endif()
string(REPLACE "|" ";" expected "${EXPECT}")
foreach(text IN LISTS expected)
  string(FIND "${printed}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND failures "missing from the output: ${text}\n")
  endif()
endforeach()

if(ABSENT)
  string(REPLACE "|" ";" absent "${ABSENT}")
  foreach(text IN LISTS absent)
    string(FIND "${printed}" "${text}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "in the output but should not be: ${text}\n")
    endif()
  endforeach()
endif()

if(INORDER)
  string(REPLACE "|" ";" ordered "${INORDER}")
  set(rest "${printed}")
  foreach(text IN LISTS ordered)
    string(FIND "${rest}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND failures "missing, or not after the text before it: ${text}\n")
      break()
    endif()
    string(LENGTH "${text}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
  endforeach()
endif()

if(DEFINED FIRST)
  string(REGEX MATCH "^[^\n]*" first_line "${out}")
  if(NOT first_line STREQUAL FIRST)
    string(APPEND failures "first line is \"${first_line}\", expected \"${FIRST}\"\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "brackle-sim ${args}:\n${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
