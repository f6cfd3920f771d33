# Puts a module and the GCC and thread runtime DLLs of the installed
# mingw-w64 posix toolchain into one folder, as a player's game folder
# would hold them beside a module built with -shared-libgcc: copied at
# test time from the packages, never kept in the tree.
# Usage: cmake -DCOMPILER=<i686-w64-mingw32-g++-posix> -DMODULE=<Brackle.osm> -DFOLDER=<folder>
#              [-DDLLS=<name;name>] -P runtime_dlls.cmake
foreach(var COMPILER MODULE FOLDER)
  if(NOT ${var})
    message(FATAL_ERROR "runtime_dlls: -D${var}=... is required")
  endif()
endforeach()
if(NOT DLLS)
  set(DLLS libgcc_s_dw2-1.dll libwinpthread-1.dll)
endif()
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY "${MODULE}" DESTINATION "${FOLDER}")
foreach(dll IN LISTS DLLS)
  # The compiler knows where its own runtime lies.
  execute_process(COMMAND "${COMPILER}" -print-file-name=${dll} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "runtime_dlls: ${COMPILER} does not know ${dll} (gcc-mingw-w64-i686-posix-runtime and "
                        "mingw-w64-i686-dev hold it)")
  endif()
  file(COPY "${path}" DESTINATION "${FOLDER}")
endforeach()
message(STATUS "runtime_dlls: ${FOLDER} holds the module and ${DLLS}")
