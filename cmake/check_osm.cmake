# Reads the built Windows module (objdump -p, windres) and fails unless the
# engine would find exactly what it asks for, the file would load on a bare
# system, and it says which version it is:
#   - one exported function, ScriptModuleInit, plain name, ordinal 1, whose
#     address lies in a code section (an export the link kept but whose
#     function it dropped points anywhere else);
#   - imports from system DLLs only (no C++ or gcc runtime DLLs);
#   - no time stamps (PE header, export and resource directories), so the
#     same sources give the same bytes;
#   - a version resource (read back with windres) whose file and product
#     versions are the project's VERSION, product name "Brackle", with a
#     description.
# Usage: cmake -DOBJDUMP=<i686-w64-mingw32-objdump> -DWINDRES=<i686-w64-mingw32-windres>
#              -DVERSION=<x.y.z> -DMODULE=<Brackle.osm> -P check_osm.cmake
include(${CMAKE_CURRENT_LIST_DIR}/module_check.cmake)
module_check_arguments(check_osm OBJDUMP WINDRES VERSION MODULE)

module_check_tool_lines(check_osm "${OBJDUMP}" -p dump lines)

set(failures "")
set(base "")
set(address_ordinals "")
set(named_exports "")     # entries "name=ordinal"
set(export_rvas "")       # hexadecimal, in the order of the address table
set(image_base "")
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

  if(line MATCHES "^ImageBase[ \t]+([0-9a-fA-F]+)$")
    set(image_base ${CMAKE_MATCH_1})
  endif()
  if(section STREQUAL "eat" AND line MATCHES "\\+base\\[ *([0-9]+)\\] ([0-9a-fA-F]+)")
    list(APPEND address_ordinals ${CMAKE_MATCH_1})
    list(APPEND export_rvas ${CMAKE_MATCH_2})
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

# The sections that hold code (objdump -h: a header line, then its flags),
# as ranges of addresses relative to the image base.
module_check_tool_lines(check_osm "${OBJDUMP}" -h section_dump section_lines)
set(code_ranges "")       # entries "first-end", decimal, end excluded
set(pending "")
foreach(line IN LISTS section_lines)
  if(line MATCHES "^ *[0-9]+ +[^ ]+ +([0-9a-fA-F]+) +([0-9a-fA-F]+) ")
    set(pending "${CMAKE_MATCH_1};${CMAKE_MATCH_2}")
  elseif(pending AND line MATCHES "CODE")
    list(GET pending 0 size)
    list(GET pending 1 vma)
    math(EXPR first "0x${vma} - 0x${image_base}")
    math(EXPR end "${first} + 0x${size}")
    list(APPEND code_ranges "${first}-${end}")
    set(pending "")
  else()
    set(pending "")
  endif()
endforeach()
if(image_base AND export_rvas)
  foreach(rva IN LISTS export_rvas)
    math(EXPR address "0x${rva}")
    set(in_code FALSE)
    foreach(range IN LISTS code_ranges)
      string(REPLACE "-" ";" bounds "${range}")
      list(GET bounds 0 first)
      list(GET bounds 1 end)
      if(address GREATER_EQUAL first AND address LESS end)
        set(in_code TRUE)
      endif()
    endforeach()
    if(NOT in_code)
      list(APPEND failures "the export's address (RVA 0x${rva}) lies in no code section: the link dropped the function")
    endif()
  endforeach()
elseif(NOT image_base)
  list(APPEND failures "objdump -p shows no ImageBase")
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

# Time stamps (a deterministic build has none): the COFF header's
# TimeDateStamp, read from the file (little-endian, 8 bytes into the "PE\0\0"
# header that e_lfanew at 0x3c points to), and those objdump shows in the
# export directory and the resource directory tables.
function(read_le32 offset out)
  file(READ "${MODULE}" hex OFFSET ${offset} LIMIT 4 HEX)
  string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" hex "${hex}")
  math(EXPR value "0x${hex}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
read_le32(60 pe_header)
math(EXPR stamp_offset "${pe_header} + 8")
read_le32(${stamp_offset} header_stamp)
if(NOT header_stamp EQUAL 0)
  list(APPEND failures "the PE header carries the link time (TimeDateStamp ${header_stamp}): link with --no-insert-timestamp")
endif()
string(REGEX MATCHALL "Time/Date stamp[ \t]+[0-9a-fA-F]+|Time: [0-9a-fA-F]+" stamps "${dump}")
foreach(stamp IN LISTS stamps)
  if(NOT stamp MATCHES "[ \t]0+$")
    list(APPEND failures "a time stamp in the export or resource directory: ${stamp}")
  endif()
endforeach()

# The version resource, decompiled by windres into resource-script text.
execute_process(COMMAND "${WINDRES}" -J coff -O rc -i "${MODULE}"
                OUTPUT_VARIABLE rc_text ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 AND NOT err MATCHES "no resource section")
  list(APPEND failures "${WINDRES} cannot read the resources (${rc}): ${err}")
elseif(NOT rc_text MATCHES "VERSIONINFO")
  list(APPEND failures "no version resource (Windows would show no version, product name or description)")
else()
  string(REPLACE "." ";" parts "${VERSION}")
  list(APPEND parts 0 0 0)
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts ", " numbers)
  foreach(field FILEVERSION PRODUCTVERSION)
    if(NOT rc_text MATCHES "\n[ \t]*${field} ([0-9, ]+)\n")
      list(APPEND failures "version resource: no ${field}")
    elseif(NOT CMAKE_MATCH_1 STREQUAL numbers)
      list(APPEND failures "version resource: ${field} is ${CMAKE_MATCH_1}, the project's version is ${VERSION} (${numbers})")
    endif()
  endforeach()
  foreach(pair "FileVersion=${VERSION}" "ProductVersion=${VERSION}" "ProductName=Brackle" "FileDescription=")
    string(REGEX MATCH "^[^=]+" key "${pair}")
    string(REGEX REPLACE "^[^=]+=" "" want "${pair}")
    if(NOT rc_text MATCHES "VALUE \"${key}\", \"([^\"]*)\"")
      list(APPEND failures "version resource: no string ${key}")
    elseif(want AND NOT CMAKE_MATCH_1 STREQUAL want)
      list(APPEND failures "version resource: ${key} is \"${CMAKE_MATCH_1}\", expected \"${want}\"")
    elseif(NOT want AND CMAKE_MATCH_1 STREQUAL "")
      list(APPEND failures "version resource: ${key} is empty")
    endif()
  endforeach()
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "check_osm: ${MODULE}:\n  ${text}")
endif()
message(STATUS "check_osm: ${MODULE}: exports ScriptModuleInit @1 only; imports ${imports}; version ${VERSION}")
