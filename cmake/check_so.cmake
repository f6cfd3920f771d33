# Fails unless the built Linux module exports exactly one symbol of its own,
# ScriptModuleInit, as the engine-side loader expects.
# Usage: cmake -DNM=<nm> -DMODULE=<Brackle.so> -P check_so.cmake
include(${CMAKE_CURRENT_LIST_DIR}/module_check.cmake)
module_check_arguments(check_so NM MODULE)

module_check_tool_lines(check_so "${NM}" "-D;--defined-only" dump lines)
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
