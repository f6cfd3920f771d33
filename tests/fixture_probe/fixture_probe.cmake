# The test module FixtureProbe (fixture_probe.h) and its program
# brackle_fixture_probe_tests: the tests of the unit-test fixture itself,
# written with the fixture alone, as a script programmer writes theirs.
if(WIN32 OR NOT TARGET brackle_module_objects)
  return()
endif()

brackle_add_script_module(brackle_fixture_probe OUTPUT_NAME FixtureProbe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixture_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/class_table.cpp
  TESTS ${CMAKE_CURRENT_LIST_DIR}/fixture_probe_test.cpp)
