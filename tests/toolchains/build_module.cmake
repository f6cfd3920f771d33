# Configures and builds one of the toolchain presets (CMakePresets.json:
# win32-lto, win32-clang), whose build preset builds Brackle.osm alone.
# Run again, it only brings that build up to date.
# Usage: cmake -DPRESET=<preset> -DSOURCE_DIR=<source folder> -DJOBS=<n> -P build_module.cmake
foreach(var PRESET SOURCE_DIR JOBS)
  if(NOT ${var})
    message(FATAL_ERROR "build_module: -D${var}=... is required")
  endif()
endforeach()

foreach(step "--preset;${PRESET}" "--build;--preset;${PRESET};-j;${JOBS}")
  execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN step " " words)
    message(FATAL_ERROR "build_module: cmake ${words} failed (${rc}):\n${out}")
  endif()
endforeach()
message(STATUS "build_module: ${PRESET} built")
