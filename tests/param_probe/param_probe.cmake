# The test module ParamProbe: the module's objects, exactly those linked
# into Brackle.so and Brackle.osm, with a class table of one probe class
# (param_probe.h) that answers with the typed readers' results. The product
# offers no reader through its export, so this is how a test reaches the
# readers and the parameter cache as compiled for each build. The win32
# build makes ParamProbe.osm, which the linux32 tests load through the PE
# loader, as they load Brackle.osm; other builds make ParamProbe.so, which
# brackle_tests loads through its export.
if(NOT TARGET brackle_module_objects)
  return()
endif()

set(BRACKLE_PARAM_PROBE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/param_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/class_table.cpp)
brackle_add_probe_module(brackle_param_probe ParamProbe ${BRACKLE_PARAM_PROBE_SOURCES})
if(WIN32)
  return()
endif()

target_sources(brackle_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/param_probe_test.cpp)
target_compile_definitions(brackle_tests PRIVATE
                           BRACKLE_PARAM_PROBE_PATH="$<TARGET_FILE:brackle_param_probe>")
add_dependencies(brackle_tests brackle_param_probe)

# linux32: the same suite on the win32 build's ParamProbe.osm, in the PE
# loader, on a 1 MB stack (a Windows thread's usual size), where a walk
# that recursed once per level of inheritance would run out.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(BRACKLE_WIN32_PARAM_PROBE "${PROJECT_SOURCE_DIR}/build/win32/ParamProbe.osm" CACHE FILEPATH
      "The win32 build's ParamProbe.osm, run by the linux32 tests")
  add_test(NAME osm.param_probe.one_megabyte_stack
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} -s 1048576 $<TARGET_FILE:brackle_tests>
                   --gtest_filter=ParamProbe.*)
  set_tests_properties(osm.param_probe.one_megabyte_stack PROPERTIES
                       ENVIRONMENT "BRACKLE_TEST_PARAM_PROBE=${BRACKLE_WIN32_PARAM_PROBE}" TIMEOUT 60)
endif()
