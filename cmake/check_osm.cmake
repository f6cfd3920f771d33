# Reads the export and import tables of the built Windows module and fails
# unless the engine would find exactly what it asks for, and the file would
# load on a bare system:
#   - one exported function, ScriptModuleInit, plain name, ordinal 1;
#   - imports from system DLLs only (no C++ or gcc runtime DLLs).
# Usage: cmake -DOBJDUMP=<i686-w64-mingw32-objdump> -DMODULE=<Brackle.osm> -P check_osm.cmake
foreach(var OBJDUMP MODULE)
  if(NOT ${var})
    message(FATAL_ERROR "check_osm: -D${var}=... is required")
  endif()
endforeach()
if(NOT EXISTS "${MODULE}")
  message(FATAL_ERROR "check_osm: ${MODULE} does not exist")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}"
                OUTPUT_VARIABLE dump ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_osm: ${OBJDUMP} -p failed (${rc}): ${err}")
endif()

string(REPLACE ";" "\\;" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

set(failures "")
set(base "")
set(address_ordinals "")
set(named_exports "")     # entries "name=ordinal"
set(imports "")
set(section "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Export Address Table -- Ordinal Base ([0-9]+)")
    set(base ${CMAKE_MATCH_1})
    set(section eat)
    continue()
  elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section names)
    continue()
  elseif(line MATCHES "^[ \t]*$" OR line MATCHES "^[A-Za-z]")
    set(section "")
  endif()

  if(section STREQUAL "eat" AND line MATCHES "\\+base\\[ *([0-9]+)\\]")
    list(APPEND address_ordinals ${CMAKE_MATCH_1})
  elseif(section STREQUAL "names" AND line MATCHES "^[ \t]*\\[ *([0-9]+)\\] (.+)$")
    math(EXPR ordinal "${base} + ${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" name)
    list(APPEND named_exports "${name}=${ordinal}")
  endif()

  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    list(APPEND imports "${dll}")
  endif()
endforeach()

if(NOT address_ordinals STREQUAL "1")
  list(APPEND failures "export address table holds ordinals [${address_ordinals}], expected exactly [1]")
endif()
if(NOT named_exports STREQUAL "ScriptModuleInit=1")
  list(APPEND failures "named exports are [${named_exports}], expected exactly [ScriptModuleInit=1]")
endif()

# Windows' own libraries; anything else would have to ship beside the module.
set(system_dll_regex "^(kernel32|msvcrt|user32|advapi32|ntdll|ole32|oleaut32|shell32|gdi32|ws2_32|ucrtbase|api-ms-win-.*)\\.dll$")
if(NOT imports)
  list(APPEND failures "no import table found")
endif()
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" lower)
  if(lower MATCHES "^(libstdc\\+\\+|libgcc|libwinpthread)")
    list(APPEND failures "imports the runtime DLL ${dll} (link the C++ runtime statically)")
  elseif(NOT lower MATCHES "${system_dll_regex}")
    list(APPEND failures "imports ${dll}, which is not a system DLL")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "check_osm: ${MODULE}:\n  ${text}")
endif()
message(STATUS "check_osm: ${MODULE}: exports ScriptModuleInit @1 only; imports ${imports}")
