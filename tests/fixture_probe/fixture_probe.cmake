# The test module FixtureProbe (fixture_probe.h) and its program
# brackle_fixture_probe_tests: the tests of the unit-test fixture itself,
# written with the fixture alone, as a script programmer writes theirs.
if(WIN32 OR NOT TARGET brackle_module_objects)
  return()
endif()

brackle_add_script_module(brackle_fixture_probe OUTPUT_NAME FixtureProbe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixture_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/class_table.cpp
  TESTS ${CMAKE_CURRENT_LIST_DIR}/fixture_probe_test.cpp)

# A failing test prints its delivery's timeline under the failure: the
# program's one disabled test fails on purpose, and its output must hold
# the failure, the delivery it names and that delivery's records.
if(TARGET brackle_fixture_probe_tests)
  set(delivery "The timeline of the last delivery, Send(\"Find\") to \"Lever\" at ")
  set(flavor_line "   3  object 7        flavor \"Contcat\" is not a flavor of this mission: the module's link helper gave no links for it")
  add_test(NAME fixture_probe.failing_test_prints_its_delivery
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle_fixture_probe_tests>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   "-DARGS=--gtest_also_run_disabled_tests|--gtest_filter=FixtureTimelineTest.DISABLED_*"
                   -DEXIT=1
                   "-DEXPECT=Expected equality of these values:|${delivery}|   2  object 7      message \"Find\" delivered to KRFixtureProbe|${flavor_line}|                        | found 0"
                   -P ${PROJECT_SOURCE_DIR}/tests/brackle_sim/run_case.cmake)
  set_tests_properties(fixture_probe.failing_test_prints_its_delivery PROPERTIES TIMEOUT 120)
endif()
