# Fails unless the built Linux module exports exactly one symbol of its own,
# ScriptModuleInit, as the engine-side loader expects.
# Usage: cmake -DNM=<nm> -DMODULE=<Brackle.so> -P check_so.cmake
foreach(var NM MODULE)
  if(NOT ${var})
    message(FATAL_ERROR "check_so: -D${var}=... is required")
  endif()
endforeach()
if(NOT EXISTS "${MODULE}")
  message(FATAL_ERROR "check_so: ${MODULE} does not exist")
endif()

execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
                OUTPUT_VARIABLE dump ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_so: ${NM} failed (${rc}): ${err}")
endif()

string(REPLACE ";" "\\;" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(exports "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; absolute symbols (type A) are the version
  # nodes the linker adds, not code.
  if(line MATCHES "^[0-9a-fA-F]* +([A-Za-z]) +([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND exports "${CMAKE_MATCH_2}")
  endif()
endforeach()

if(NOT exports STREQUAL "ScriptModuleInit")
  message(FATAL_ERROR "check_so: ${MODULE} exports [${exports}], expected exactly [ScriptModuleInit]")
endif()
message(STATUS "check_so: ${MODULE}: exports ScriptModuleInit only")
