# ctest cases for the brackle-sim program: the example missions run and
# print what they should, and malformed missions and command lines are
# refused with a clear message and exit status 2. Each case runs the built
# program (under the cross-compiling emulator, if any) from the source
# folder, so file names print as the README shows them.
if(WIN32 OR NOT TARGET brackle-sim)
  return()
endif()

set(BRACKLE_SIM_CASE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)

# brackle_sim_case(<name> EXIT <status> ARGS <arg>... EXPECT <text>...)
function(brackle_sim_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "EXIT" "ARGS;EXPECT")
  list(JOIN CASE_ARGS "|" args)
  list(JOIN CASE_EXPECT "|" expect)
  add_test(NAME brackle_sim.${name}
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   "-DARGS=${args}" -DEXIT=${CASE_EXIT} "-DEXPECT=${expect}"
                   -P ${BRACKLE_SIM_CASE_SCRIPT}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(brackle_sim.${name} PROPERTIES TIMEOUT 120)
endfunction()

# brackle_sim_example(<name> ...): a brackle_sim_case on the module built
# beside the program and, in the linux32 build, again on the shipped file,
# the win32 build's Brackle.osm (brackle_sim.osm.<name>).
function(brackle_sim_example name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "EXIT" "ARGS;EXPECT")
  brackle_sim_case(${name} EXIT ${CASE_EXIT} ARGS ${CASE_ARGS} EXPECT ${CASE_EXPECT})
  if(DEFINED BRACKLE_WIN32_MODULE)
    brackle_sim_case(osm.${name} EXIT ${CASE_EXIT} ARGS ${CASE_ARGS} --module ${BRACKLE_WIN32_MODULE}
                     EXPECT ${CASE_EXPECT})
  endif()
endfunction()

set(header "Object 12 is being used as Difficulty Debug")
set(balanced "ledger: balanced")

# ------------------------------------------------------------ the examples
brackle_sim_example(example_normal EXIT 0 ARGS examples/difficulty-normal.json
  EXPECT "quest variable \"difficulty\" set to 0" "debug command \"process_difficulty\""
         "on screen for 5000 ms, colour #000000:" "${header}" "Difficulty processed as 'Normal' (0)" "${balanced}")
brackle_sim_example(example_hard EXIT 0 ARGS examples/difficulty-hard.json
  EXPECT "quest variable \"difficulty\" set to 1" "Difficulty processed as 'Hard' (1)" "${balanced}")
brackle_sim_example(example_expert EXIT 0 ARGS examples/difficulty-expert.json
  EXPECT "quest variable \"difficulty\" set to 2" "Difficulty processed as 'Expert' (2)" "${balanced}")
brackle_sim_example(example_invalid EXIT 0 ARGS examples/difficulty-invalid.json
  EXPECT "quest variable \"difficulty\" set to 5" "Invalid difficulty specified (5)" "${balanced}")
brackle_sim_example(example_undefined EXIT 0 ARGS examples/difficulty-undefined.json
  EXPECT "No difficulty defined." "message \"Sim\" (ending)" "${balanced}")
brackle_sim_example(example_no_quest_service EXIT 0 ARGS examples/difficulty-no-quest-service.json
  EXPECT "KRDifficultyDebug #12: Exception caught: " "interface not available (IQuestSrv)" "${balanced}")
brackle_sim_example(example_json EXIT 0 ARGS examples/difficulty-hard.json --json
  EXPECT "{\"kind\":\"mission\",\"file\":\"examples/difficulty-hard.json\""
         "\"kind\":\"screen\",\"object\":0,\"text\":\"${header}\\nDifficulty processed as 'Hard' (1)\",\"args\":[],\"timeMs\":5000,\"colour\":0"
         "{\"kind\":\"ledger\",\"balanced\":true,\"problems\":[]}")
brackle_sim_example(example_links_and_books EXIT 0 ARGS examples/links-and-books.json
  EXPECT "Difficulty processed as 'Normal' (0)" "${balanced}")
brackle_sim_case(explicit_module EXIT 0 ARGS examples/difficulty-hard.json --module $<TARGET_FILE:Brackle>
  EXPECT "Difficulty processed as 'Hard' (1)")

brackle_sim_example(factory_without_sim_manager EXIT 0 ARGS tests/brackle_sim/no-sim-manager.json
  EXPECT "script KRDifficultyDebug NOT created (the factory returned null)"
         "KRDifficultyDebug #12: Failed to initialise script: interface not available (ISimManager)" "${balanced}")

# A process that already holds the shared GCC runtime: the module's
# exceptions are still caught where they always are (the switch matters to
# Brackle.osm; Brackle.so ignores it).
brackle_sim_example(shared_gcc_runtime_missing_service EXIT 0 ARGS tests/brackle_sim/shared-gcc-runtime.json
  EXPECT "KRDifficultyDebug #12: Exception caught: " "interface not available (IQuestSrv)" "${balanced}")
brackle_sim_example(shared_gcc_runtime_factory EXIT 0 ARGS tests/brackle_sim/shared-gcc-runtime-no-sim-manager.json
  EXPECT "script KRDifficultyDebug NOT created (the factory returned null)"
         "KRDifficultyDebug #12: Failed to initialise script: interface not available (ISimManager)" "${balanced}")

# A module that leaks a service reference on every message: the run ends
# with exit status 1 and the ledger names what leaked.
add_library(brackle_sim_leaky_module SHARED ${CMAKE_CURRENT_LIST_DIR}/leaky_module.cpp)
target_include_directories(brackle_sim_leaky_module PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(brackle_sim_leaky_module PROPERTIES PREFIX "" OUTPUT_NAME LeakyModule)
brackle_sim_case(leak_reported EXIT 1 ARGS examples/difficulty-hard.json --module $<TARGET_FILE:brackle_sim_leaky_module>
  EXPECT "message \"Sim\" (starting) delivered to KRDifficultyDebug" "ledger: NOT balanced:"
         "IQuestSrv: 2 reference(s) not released")

# -------------------------------------------------------- malformed input
set(bad tests/brackle_sim)
brackle_sim_case(syntax_error EXIT 2 ARGS ${bad}/syntax-error.json
  EXPECT "brackle-sim: ${bad}/syntax-error.json: line 4, column 3: syntax error")
brackle_sim_case(unknown_field EXIT 2 ARGS ${bad}/unknown-field.json
  EXPECT "${bad}/unknown-field.json: objects[0]: unknown field \"scirpts\" (known fields: archetype, contents, id, metaproperties, name, note, properties, scripts)")
brackle_sim_case(wrong_type EXIT 2 ARGS ${bad}/wrong-type.json
  EXPECT "${bad}/wrong-type.json: objects[0].id: expected an integer, found a string")
brackle_sim_case(unknown_class EXIT 2 ARGS ${bad}/unknown-class.json
  EXPECT "${bad}/unknown-class.json: objects[0].scripts[0]: the module offers no script class \"KRDifficultyDbug\" (it offers: KRDifficultyDebug)")
brackle_sim_case(unknown_object EXIT 2 ARGS ${bad}/unknown-object.json
  EXPECT "${bad}/unknown-object.json: events[0].to: no object is named \"Nobody\"")
brackle_sim_case(unknown_section EXIT 2 ARGS ${bad}/unknown-section.json
  EXPECT "${bad}/unknown-section.json: the mission: unknown field \"quest\"")
brackle_sim_case(duplicate_field EXIT 2 ARGS ${bad}/duplicate-field.json
  EXPECT "${bad}/duplicate-field.json: field \"DebugDifficulty\" appears twice in one object")
brackle_sim_case(unknown_fault EXIT 2 ARGS ${bad}/unknown-fault.json
  EXPECT "${bad}/unknown-fault.json: faults.missing[0]: no service or manager is called \"IQuestService\"")
brackle_sim_case(event_without_action EXIT 2 ARGS ${bad}/event-without-action.json
  EXPECT "${bad}/event-without-action.json: events[0]: an event needs one of the fields \"message\"")
brackle_sim_case(quest_out_of_range EXIT 2 ARGS ${bad}/quest-out-of-range.json
  EXPECT "${bad}/quest-out-of-range.json: quests.DebugDifficulty: integer 4294967296 is outside the 32-bit signed range")
brackle_sim_case(bad_link_data EXIT 2 ARGS ${bad}/bad-link-data.json
  EXPECT "${bad}/bad-link-data.json: links[0].data[1]: a byte is 0 to 255, not 300")
brackle_sim_case(bad_flavor_format EXIT 2 ARGS ${bad}/bad-flavor-format.json
  EXPECT "${bad}/bad-flavor-format.json: flavors.ScriptParams: expected \"text\", \"none\" or a byte count, found a string")
brackle_sim_case(not_an_object EXIT 2 ARGS ${bad}/not-an-object.json
  EXPECT "${bad}/not-an-object.json: the mission: expected an object, found an array")
brackle_sim_case(missing_file EXIT 2 ARGS ${bad}/no-such-mission.json
  EXPECT "brackle-sim: ${bad}/no-such-mission.json: cannot open: No such file or directory")
brackle_sim_case(missing_module EXIT 2 ARGS examples/difficulty-hard.json --module ${bad}/no-such-module.so
  EXPECT "brackle-sim: ${bad}/no-such-module.so: cannot load the module:")
brackle_sim_case(module_not_a_library EXIT 2 ARGS examples/difficulty-hard.json --module ${bad}/syntax-error.json
  EXPECT "brackle-sim: ${bad}/syntax-error.json: cannot load the module:")
brackle_sim_case(no_mission EXIT 2 ARGS --json
  EXPECT "brackle-sim: no mission file given" "usage: brackle-sim MISSION [--module PATH] [--json]")
brackle_sim_case(unknown_option EXIT 2 ARGS examples/difficulty-hard.json --verbose
  EXPECT "brackle-sim: unknown option --verbose")
