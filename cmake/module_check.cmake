# What the checks of a built module (check_osm.cmake, check_so.cmake) share:
# their required arguments and the reading of a tool's report on the file,
# line by line. Included by those scripts (cmake -P); each names itself
# (`check`) at the head of every message, so a failure says which check.

# module_check_arguments(CHECK VAR...): fails unless every -DVAR=... is
# given and the file -DMODULE=... exists.
function(module_check_arguments check)
  foreach(var IN LISTS ARGN)
    if(NOT ${var})
      message(FATAL_ERROR "${check}: -D${var}=... is required")
    endif()
  endforeach()
  if(NOT EXISTS "${MODULE}")
    message(FATAL_ERROR "${check}: ${MODULE} does not exist")
  endif()
endfunction()

# module_check_tool_lines(CHECK TOOL FLAGS DUMP_VAR LINES_VAR): the output
# of `TOOL FLAGS... MODULE` in DUMP_VAR and as a list of its lines
# (semicolons kept) in LINES_VAR; fails the check, naming TOOL with its
# FLAGS, when the tool does.
function(module_check_tool_lines check tool flags dump_var lines_var)
  execute_process(COMMAND "${tool}" ${flags} "${MODULE}"
                  OUTPUT_VARIABLE dump ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN flags " " shown_flags)
    message(FATAL_ERROR "${check}: ${tool} ${shown_flags} failed (${rc}): ${err}")
  endif()
  string(REPLACE ";" "\\;" dump "${dump}")
  string(REPLACE "\n" ";" lines "${dump}")
  set(${dump_var} "${dump}" PARENT_SCOPE)
  set(${lines_var} "${lines}" PARENT_SCOPE)
endfunction()
