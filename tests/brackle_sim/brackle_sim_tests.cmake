# ctest cases for the brackle-sim program: the example missions run and
# print what they should, and malformed missions and command lines are
# refused with a clear message and exit status 2. Each case runs the built
# program (under the cross-compiling emulator, if any) from the source
# folder, so file names print as the README shows them.
if(WIN32 OR NOT TARGET brackle-sim)
  return()
endif()

set(BRACKLE_SIM_CASE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)

# brackle_sim_case(<name> EXIT <status> [FIRST <first line>] ARGS <arg>... EXPECT <text>...
#                  [ABSENT <text>...] [INORDER <text>...] [MERGED] [ENV <variable>=<value>...])
# (run_case.cmake says what each checks.)
function(brackle_sim_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "MERGED" "EXIT;FIRST" "ARGS;EXPECT;ABSENT;INORDER;ENV")
  list(JOIN CASE_ARGS "|" args)
  list(JOIN CASE_EXPECT "|" expect)
  list(JOIN CASE_ABSENT "|" absent)
  list(JOIN CASE_INORDER "|" inorder)
  if(CASE_MERGED)
    set(merged 1)
  else()
    set(merged 0)
  endif()
  set(first "")
  if(DEFINED CASE_FIRST)
    set(first "-DFIRST=${CASE_FIRST}")
  endif()
  add_test(NAME brackle_sim.${name}
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   "-DARGS=${args}" -DEXIT=${CASE_EXIT} "-DEXPECT=${expect}" "-DABSENT=${absent}" ${first}
                   "-DINORDER=${inorder}" -DMERGED=${merged}
                   -P ${BRACKLE_SIM_CASE_SCRIPT}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(brackle_sim.${name} PROPERTIES TIMEOUT 120)
  if(CASE_ENV)
    set_tests_properties(brackle_sim.${name} PROPERTIES ENVIRONMENT "${CASE_ENV}")
  endif()
endfunction()

# brackle_sim_example(<name> [FIRST <line>] [FIRST_OSM <line>] ...): a brackle_sim_case on the module built
# beside the program and, in the linux32 build, again on the shipped file,
# the win32 build's Brackle.osm (brackle_sim.osm.<name>).
function(brackle_sim_example name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "EXIT;FIRST;FIRST_OSM" "ARGS;EXPECT")
  set(first "")
  if(DEFINED CASE_FIRST)
    set(first FIRST "${CASE_FIRST}")
  endif()
  brackle_sim_case(${name} EXIT ${CASE_EXIT} ${first} ARGS ${CASE_ARGS} EXPECT ${CASE_EXPECT})
  if(DEFINED BRACKLE_WIN32_MODULE)
    # The first line adds the version the DLL's resource gives.
    set(first "")
    if(DEFINED CASE_FIRST_OSM)
      set(first FIRST "${CASE_FIRST_OSM}")
    endif()
    brackle_sim_case(osm.${name} EXIT ${CASE_EXIT} ${first} ARGS ${CASE_ARGS} --module ${BRACKLE_WIN32_MODULE}
                     EXPECT ${CASE_EXPECT})
  endif()
endfunction()

set(header "Object 12 is being used as Difficulty Debug")
set(balanced "ledger: balanced")

# ------------------------------------------------------------ the examples
brackle_sim_example(example_normal EXIT 0 ARGS examples/difficulty-normal.json
  EXPECT "quest variable \"difficulty\" set to 0" "debug command \"process_difficulty\""
         "on screen for 5000 ms, colour #000000:" "${header}" "Difficulty processed as 'Normal' (0)" "${balanced}")
brackle_sim_example(example_hard EXIT 0 FIRST "brackle-sim ${PROJECT_VERSION}"
  FIRST_OSM "brackle-sim ${PROJECT_VERSION}, module version ${PROJECT_VERSION}" ARGS examples/difficulty-hard.json
  EXPECT "quest variable \"difficulty\" set to 1" "Difficulty processed as 'Hard' (1)"
         "KRDifficultyDebug answered \"Sim\": result 0, no reply"
         "quest variables at the end:" "  DebugDifficulty = 1" "  difficulty = 1" "${balanced}")
brackle_sim_example(example_expert EXIT 0 ARGS examples/difficulty-expert.json
  EXPECT "quest variable \"difficulty\" set to 2" "Difficulty processed as 'Expert' (2)" "${balanced}")
brackle_sim_example(example_invalid EXIT 0 ARGS examples/difficulty-invalid.json
  EXPECT "quest variable \"difficulty\" set to 5" "Invalid difficulty specified (5)" "${balanced}")
brackle_sim_example(example_undefined EXIT 0 ARGS examples/difficulty-undefined.json
  EXPECT "No difficulty defined." "message \"Sim\" (ending)" "${balanced}")
brackle_sim_example(example_no_quest_service EXIT 0 ARGS examples/difficulty-no-quest-service.json
  EXPECT "object 12       monitor: a handler of \"Sim\" threw:"
         "KRDifficultyDebug #12: Exception caught: " "interface not available (IQuestSrv)" "${balanced}")
brackle_sim_example(example_json EXIT 0 ARGS examples/difficulty-hard.json --json
  FIRST "{\"kind\":\"version\",\"brackle-sim\":\"${PROJECT_VERSION}\",\"lines\":[\"brackle-sim ${PROJECT_VERSION}\"]}"
  FIRST_OSM "{\"kind\":\"version\",\"brackle-sim\":\"${PROJECT_VERSION}\",\"module\":\"${PROJECT_VERSION}\",\"lines\":[\"brackle-sim ${PROJECT_VERSION}, module version ${PROJECT_VERSION}\"]}"
  EXPECT "{\"kind\":\"mission\",\"file\":\"examples/difficulty-hard.json\""
         "\"kind\":\"screen\",\"object\":0,\"text\":\"${header}\\nDifficulty processed as 'Hard' (1)\",\"args\":[],\"timeMs\":5000,\"colour\":0"
         "{\"kind\":\"quests\",\"values\":{\"DebugDifficulty\":1,\"difficulty\":1},"
         "\"lines\":[\"\",\"quest variables at the end:\",\"  DebugDifficulty = 1\",\"  difficulty = 1\"]}"
         "{\"kind\":\"ledger\",\"balanced\":true,\"problems\":[],"
         "\"lines\":[\"ledger: balanced (every reference released, every host allocation freed)\"]}")
brackle_sim_example(example_links_and_books EXIT 0 ARGS examples/links-and-books.json
  EXPECT "Difficulty processed as 'Normal' (0)" "${balanced}")
brackle_sim_example(example_moving_world EXIT 0 ARGS examples/moving-world.json
  EXPECT "  19                clock: 1000 ms"
         "  20  object 50     link 1 \"Contact\" to object 51 made by the mission"
         "  24  object 50     link 1 \"Contact\" to object 51 broken by the mission"
         "  27                clock: 5000 ms"
         "  28  object 50     message \"Timer\" delivered to KRDifficultyDebug with data \"ResetPlate\""
         "links changed: none" "${balanced}")
brackle_sim_case(explicit_module EXIT 0 ARGS examples/difficulty-hard.json --module $<TARGET_FILE:Brackle>
  EXPECT "Difficulty processed as 'Hard' (1)")

brackle_sim_example(factory_without_sim_manager EXIT 0 ARGS tests/brackle_sim/no-sim-manager.json
  EXPECT "script KRDifficultyDebug NOT created (the factory returned null)"
         "object 12     message \"Sim\" reached no script: its factory failed"
         "KRDifficultyDebug #12: Failed to initialise script: interface not available (ISimManager)"
         "parameter cache: not built: the host refused ISimManager" "${balanced}")

# A process that already holds the shared GCC runtime: the module's
# exceptions are still caught where they always are (the switch matters to
# Brackle.osm; Brackle.so ignores it).
brackle_sim_example(shared_gcc_runtime_missing_service EXIT 0 ARGS tests/brackle_sim/shared-gcc-runtime.json
  EXPECT "KRDifficultyDebug #12: Exception caught: " "interface not available (IQuestSrv)" "${balanced}")
brackle_sim_example(shared_gcc_runtime_factory EXIT 0 ARGS tests/brackle_sim/shared-gcc-runtime-no-sim-manager.json
  EXPECT "script KRDifficultyDebug NOT created (the factory returned null)"
         "KRDifficultyDebug #12: Failed to initialise script: interface not available (ISimManager)"
         "parameter cache: not built: the host refused ISimManager" "${balanced}")

# A module that leaks a service reference and a host block on every
# message: the run ends with exit status 1 and the ledger names what leaked,
# the host operation that handed it out and the delivery it happened in.
add_library(brackle_sim_leaky_module SHARED ${CMAKE_CURRENT_LIST_DIR}/leaky_module.cpp
            ${CMAKE_CURRENT_LIST_DIR}/stand_in_init.cpp)
target_include_directories(brackle_sim_leaky_module PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(brackle_sim_leaky_module PROPERTIES PREFIX "" OUTPUT_NAME LeakyModule)
brackle_sim_case(leak_reported EXIT 1 ARGS examples/difficulty-hard.json --module $<TARGET_FILE:brackle_sim_leaky_module>
  EXPECT "message \"Sim\" (starting) delivered to KRDifficultyDebug" "ledger: NOT balanced:"
         "IQuestSrv: 2 reference(s) not released"
         "    from IScriptMan::GetService during \"BeginScript\" to object 12"
         "    from IScriptMan::GetService during \"Sim\" to object 12"
         ") from IMalloc::Alloc during \"Sim\" to object 12")

# A module that reads through a dangling reference: in a build with the
# address sanitizer the run ends with its report and exit status 4, never
# the leak's 1 (the ledger is balanced).
if(BRACKLE_SANITIZERS MATCHES "address")
  add_library(brackle_sim_dangling_module SHARED ${CMAKE_CURRENT_LIST_DIR}/dangling_module.cpp
              ${CMAKE_CURRENT_LIST_DIR}/stand_in_init.cpp)
  target_include_directories(brackle_sim_dangling_module PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(brackle_sim_dangling_module PROPERTIES PREFIX "" OUTPUT_NAME DanglingModule)
  brackle_sim_case(memory_error_status EXIT 4 ARGS examples/difficulty-hard.json
                   --module $<TARGET_FILE:brackle_sim_dangling_module>
    EXPECT "ERROR: AddressSanitizer: heap-use-after-free")
endif()

# Message chains: scripts of a test module send, post and broadcast to each
# other; loops stop the run with exit status 2 and a clear message.
add_library(brackle_sim_chain_module SHARED ${CMAKE_CURRENT_LIST_DIR}/chain_module.cpp
            ${CMAKE_CURRENT_LIST_DIR}/stand_in_init.cpp)
target_include_directories(brackle_sim_chain_module PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(brackle_sim_chain_module PROPERTIES PREFIX "" OUTPUT_NAME ChainModule)
set(chain --module $<TARGET_FILE:brackle_sim_chain_module>)
# The numbers show the order: a send inside the handler, a post after the event.
brackle_sim_case(chain_send_post_broadcast EXIT 0 ARGS tests/brackle_sim/chain.json ${chain}
  EXPECT "   4  object 40     message \"Pull\" delivered to Lever"
         "   5  object 41       send \"TurnOn\" from object 40 with no data"
         "   6  object 41       message \"TurnOn\" delivered to Door from object 40"
         "   7  object 41       Door answered \"TurnOn\": result 0, reply \"opened\""
         "   8  object 41       post \"Closed\" from object 40"
         "   9  object 40       broadcast \"Ping\" along all its links with data 7 to object(s) 41, 42"
         "  12  object 42       message \"Ping\" delivered to Door from object 40"
         "  13  object 42       Door answered \"Ping\": result 1, no reply"
         "  14  object 40     Lever answered \"Pull\": result 0, no reply"
         "  15  object 41     message \"Closed\" delivered to Door from object 40"
         "  17  object 41     message \"Tick\" delivered to Door"
         "quest variables at the end:" "  Opened = 1"
         "${balanced}")
# A script's writes: each under the delivery that made it, and what changed at the end.
brackle_sim_case(script_writes_shown EXIT 0 ARGS tests/brackle_sim/writes.json ${chain}
  EXPECT "   2  object 50     message \"Write\" delivered to Writer"
         "   3  object 50       design note written: \"state=written\" (was \"state=new\")"
         "   4  object 50       link 1 \"ControlDevice\" to object 51 removed"
         "   5  object 50       link 2 \"ControlDevice\" to object 52 added"
         "   6  object 50     Writer answered \"Write\": result 0, no reply"
         "design notes changed:" "  object 50: \"state=new\" -> \"state=written\""
         "links changed:" "  removed link 1 \"ControlDevice\" from object 50 to object 51"
         "  added link 2 \"ControlDevice\" from object 50 to object 52"
         "${balanced}")
brackle_sim_case(script_writes_json EXIT 0 ARGS tests/brackle_sim/writes.json ${chain} --json
  EXPECT "\"kind\":\"property-set\",\"object\":50,\"text\":\"DesignNote\""
         "\"kind\":\"link-removed\",\"object\":50,\"text\":\"ControlDevice\",\"args\":[\"51\",\"\"],\"timeMs\":0,\"colour\":0,\"value\":1,\"depth\":1,"
         "{\"kind\":\"changes\",\"notes\":[{\"object\":50,\"before\":\"state=new\",\"after\":\"state=written\"}],\"links\":[{\"change\":\"removed\",\"id\":1,\"flavor\":\"ControlDevice\",\"from\":50,\"to\":51,\"data\":\"\"},{\"change\":\"added\",\"id\":2,\"flavor\":\"ControlDevice\",\"from\":50,\"to\":52,\"data\":\"\"}],\"lines\":[\"design notes changed:\",")
brackle_sim_case(chain_json_depth EXIT 0 ARGS tests/brackle_sim/chain.json ${chain} --json
  EXPECT "{\"seq\":4,\"kind\":\"message\",\"object\":40,\"text\":\"Pull\",\"args\":[\"Lever\"],\"timeMs\":0,\"colour\":0,\"value\":0,\"depth\":0,\"lines\":[\"   4  object 40     message \\\"Pull\\\" delivered to Lever\"]}"
         "{\"seq\":5,\"kind\":\"send\",\"object\":41,\"text\":\"TurnOn\",\"args\":[\"\",\"\",\"\"],\"timeMs\":0,\"colour\":0,\"value\":40,\"depth\":1,"
         "\"kind\":\"answer\",\"object\":41,\"text\":\"TurnOn\",\"args\":[\"Door\",\"\\\"opened\\\"\"],\"timeMs\":0,\"colour\":0,\"value\":0,\"depth\":1,")
# A message no script hears is on the timeline with the reason.
brackle_sim_case(undelivered_reasons EXIT 0 ARGS tests/brackle_sim/undelivered.json ${chain}
  EXPECT "   5  object 51       message \"TurnOn\" from object 50 reached no script: no such object"
         "   9  object 51     message \"Closed\" from object 50 reached no script: no such object"
         "  12  object 61       message \"TurnOn\" from object 60 reached no script: no script on it"
         "  17  object 61     message \"Hello\" reached no script: no script on it"
         "${balanced}")
brackle_sim_case(undelivered_json EXIT 0 ARGS tests/brackle_sim/undelivered.json ${chain} --json
  EXPECT "{\"seq\":5,\"kind\":\"undelivered\",\"object\":51,\"text\":\"TurnOn\",\"args\":[\"no such object\"],\"timeMs\":0,\"colour\":0,\"value\":50,\"depth\":1,"
         "\"lines\":[\"   5  object 51       message \\\"TurnOn\\\" from object 50 reached no script: no such object\"]}")
brackle_sim_case(chain_send_loop_stops EXIT 2 ARGS tests/brackle_sim/send-loop.json ${chain}
  EXPECT "run stopped: message loop: more than 64 deliveries nested in each other"
         "brackle-sim: tests/brackle_sim/send-loop.json: message loop: more than 64 deliveries nested in each other (the last: \"Echo\" from object 5 to object 5)"
         "${balanced}")
brackle_sim_case(chain_post_loop_stops EXIT 2 ARGS tests/brackle_sim/post-loop.json ${chain}
  EXPECT "brackle-sim: tests/brackle_sim/post-loop.json: message loop: more than 64 generations of posted messages"
         "${balanced}")

# The end of the run says what the allocation fault did.
brackle_sim_case(allocation_fault_fired EXIT 0 ARGS tests/brackle_sim/alloc-fault.json ${chain}
  EXPECT "Door answered \"TurnOn\": result 0, no reply" "allocation fault: Alloc call 1 (7 bytes) returned null"
         "${balanced}")
brackle_sim_case(allocation_fault_unfired EXIT 0 ARGS tests/brackle_sim/alloc-fault-unfired.json
  EXPECT "allocation fault: never fired: the mission asked Alloc call 100000 to fail, and the module made")

# A note event whose text holds a NUL: shown as the module sees it.
brackle_sim_case(note_event_with_nul EXIT 0 ARGS tests/brackle_sim/note-with-nul.json
  EXPECT "object 1      design note set to \"c=3\" (warning: the note holds a NUL byte; the module reads it only up to there and never sees \"\\x00d=4\")")
brackle_sim_case(note_event_with_nul_json EXIT 0 ARGS tests/brackle_sim/note-with-nul.json --json
  EXPECT "\"kind\":\"note-set\",\"object\":1,\"text\":\"c=3\",\"args\":[\"set\",\"\\u0000d=4\"]")

# -------------------------------------------------------- malformed input
set(bad tests/brackle_sim)
brackle_sim_case(note_property_not_text EXIT 2 ARGS ${bad}/note-property-not-text.json
  EXPECT "${bad}/note-property-not-text.json: objects[0].properties.DesignNote: expected a string, found an integer")
brackle_sim_case(syntax_error EXIT 2 ARGS ${bad}/syntax-error.json
  EXPECT "brackle-sim: ${bad}/syntax-error.json: line 4, column 3: syntax error")
# A newline read last: the parser's place is column 0 of the next line, and
# its reason still comes without the parser's own header.
brackle_sim_case(syntax_error_at_newline EXIT 2 ARGS ${bad}/newline-in-text.json
  EXPECT "brackle-sim: ${bad}/newline-in-text.json: line 3, column 0: syntax error while parsing value - invalid string: control character U+000A (LF)")
brackle_sim_case(unknown_field EXIT 2 ARGS ${bad}/unknown-field.json
  EXPECT "${bad}/unknown-field.json: objects[0]: unknown field \"scirpts\": did you mean \"scripts\"? (known fields: archetype, contents, id, metaproperties, name, note, properties, scripts)")
brackle_sim_case(wrong_type EXIT 2 ARGS ${bad}/wrong-type.json
  EXPECT "${bad}/wrong-type.json: objects[0].id: expected an integer, found a string")
# The shipped list may grow: the case asks only that it names the class
# meant; the stand-in module's fixed table shows the whole list's form.
brackle_sim_case(unknown_class EXIT 2 ARGS ${bad}/unknown-class.json
  EXPECT "${bad}/unknown-class.json: objects[0].scripts[0]: the module offers no script class \"KRDifficultyDbug\" (it offers: "
         "KRDifficultyDebug")
brackle_sim_case(unknown_class_lists_every_class EXIT 2 ARGS ${bad}/unknown-class.json ${chain}
  EXPECT "${bad}/unknown-class.json: objects[0].scripts[0]: the module offers no script class \"KRDifficultyDbug\" (it offers: Lever, Door, Echo, Ticker, Writer)")
brackle_sim_case(unknown_object EXIT 2 ARGS ${bad}/unknown-object.json
  EXPECT "${bad}/unknown-object.json: events[0].to: no object is named \"Nobody\"" ABSENT "did you mean")
# A name one slip away from an object's: the message offers that object
# (letter case aside); "Nobody" above is near none, so it offers nothing.
brackle_sim_case(misspelt_object EXIT 2 ARGS ${bad}/misspelt-object.json
  EXPECT "${bad}/misspelt-object.json: events[0].to: no object is named \"LiftDor\": did you mean \"LiftDoor\"?")
# The comma is the slip, not the bracket after it: the error stands at the
# comma, in the words of its fix (the misspelt name before it waits its turn).
brackle_sim_case(trailing_comma EXIT 2 ARGS ${bad}/trailing-comma.json
  EXPECT "${bad}/trailing-comma.json: line 4, column 58: remove the comma at the end of line 4: no value follows it before \"]\"")
brackle_sim_case(unknown_section EXIT 2 ARGS ${bad}/unknown-section.json
  EXPECT "${bad}/unknown-section.json: the mission: unknown field \"quest\"")
brackle_sim_case(duplicate_field EXIT 2 ARGS ${bad}/duplicate-field.json
  EXPECT "${bad}/duplicate-field.json: line 2, column 37: field \"DebugDifficulty\" appears twice in one object")
brackle_sim_case(duplicate_escaped_field EXIT 2 ARGS ${bad}/duplicate-escaped-field.json
  EXPECT "${bad}/duplicate-escaped-field.json: line 7, column 31: field ")
# Past a handful of keys an object's keys are checked by a hash set: a
# repeat is still found there, and the next object starts afresh.
brackle_sim_case(duplicate_field_among_many EXIT 2 ARGS ${bad}/many-keys-repeat.json
  EXPECT "${bad}/many-keys-repeat.json: line 23, column 5: field \"Q3\" appears twice in one object")
brackle_sim_case(keys_of_a_large_object_forgotten EXIT 0 ARGS ${bad}/many-keys-then-few.json
  EXPECT "ledger: balanced")
brackle_sim_case(unknown_fault EXIT 2 ARGS ${bad}/unknown-fault.json
  EXPECT "${bad}/unknown-fault.json: faults.missing[0]: no service or manager is called \"IQuestService\"")
brackle_sim_case(event_without_action EXIT 2 ARGS ${bad}/event-without-action.json
  EXPECT "${bad}/event-without-action.json: events[0]: an event needs one of the fields \"message\", \"note\", \"link\", \"unlink\"")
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
# What a module's classes declare, read from the file alone: the module
# beside the program (and, in linux32, the shipped Brackle.osm); a module
# built without declarations (the chain module) says it carries none; a
# file that is no module is refused.
brackle_sim_example(declarations EXIT 0 ARGS --declarations
  EXPECT "Class \"KRDifficultyDebug\" declares:" "  note parameters: none"
         "  quest variable \"Difficulty\": tested (" "  quest variable \"DebugDifficulty\": tested, read ("
         "  quest variable \"difficulty\": written (" "  messages: \"Sim\"")
brackle_sim_case(declarations_json EXIT 0 ARGS --declarations --json
  EXPECT "{\"kind\":\"declarations\",\"carried\":true,\"classes\":[{\"class\":\"KRDifficultyDebug\",\"params\":[]")
brackle_sim_case(declarations_none EXIT 0 ARGS --declarations --module $<TARGET_FILE:brackle_sim_chain_module>
  EXPECT "The module carries no declarations: the tools do not know what its scripts read")
brackle_sim_case(declarations_not_a_module EXIT 2 ARGS --declarations --module ${bad}/syntax-error.json
  EXPECT "syntax-error.json: neither a PE32 image nor an ELF file")

# KRDifficultyDebug reads quest variables, not its note: a note that
# gives one says so, on no object and on the object that carries it.
brackle_sim_case(declared_quest_not_note EXIT 0 ARGS note DebugDifficulty=2
  EXPECT "entry 1: no script of the module reads \"DebugDifficulty\": KRDifficultyDebug reads the quest variable \"DebugDifficulty\", not a note parameter (a mission sets it under \"quests\")")
# A misspelt one points at the quest variable it is near, in other letter
# case too.
brackle_sim_case(declared_quest_near_name EXIT 0 ARGS note Difficuly=2
  EXPECT "entry 1: no script of the module reads \"Difficuly\": KRDifficultyDebug reads the quest variable \"Difficulty\", not a note parameter (a mission sets it under \"quests\")")
brackle_sim_case(declared_quest_other_case EXIT 0 ARGS note debugdifficulty=2
  EXPECT "KRDifficultyDebug reads the quest variable \"DebugDifficulty\", not a note parameter (a mission sets it under \"quests\"; quest variable names are case-sensitive)")
brackle_sim_case(declared_object_quest_not_note EXIT 0
  ARGS note --mission tests/brackle_sim/note-for-quest-script.json --object DifficultyMarker
  EXPECT "Its own note, read as its scripts (KRDifficultyDebug) declare:"
         "entry 1: no script on object 12 \"DifficultyMarker\" reads \"DebugDifficulty\": KRDifficultyDebug reads the quest variable \"DebugDifficulty\", not a note parameter")

# A run says why nothing was applied: what the script asked and was told,
# and a mission that never starts the simulation.
brackle_sim_case(run_quest_other_case EXIT 0 ARGS tests/brackle_sim/difficulty-other-case.json
  EXPECT "quest variable \"Difficulty\" exists: no"
         "quest variable \"DebugDifficulty\" exists: no (\"debugdifficulty\" exists: quest variable names are case-sensitive)"
         "No difficulty defined.")
brackle_sim_case(run_quest_difficulty_present EXIT 0 ARGS tests/brackle_sim/difficulty-already-set.json
  EXPECT "quest variable \"Difficulty\" exists: yes" "No difficulty defined."
  ABSENT "set to")
brackle_sim_case(run_without_starting_sim EXIT 0 ARGS tests/brackle_sim/difficulty-no-sim.json
  EXPECT "no script received a starting \"Sim\": a script that acts when the simulation starts (as KRDifficultyDebug does) did nothing")
brackle_sim_case(run_without_starting_sim_json EXIT 0 ARGS tests/brackle_sim/difficulty-no-sim.json --json
  EXPECT "{\"kind\":\"sim-start\",\"started\":false,\"lines\":[\"no script received a starting")
brackle_sim_case(run_with_starting_sim EXIT 0 ARGS examples/difficulty-hard.json
  EXPECT "quest variable \"DebugDifficulty\" read: 1" ABSENT "no script received a starting")

# A run shows its objects' notes' warnings before the timeline, once per note.
brackle_sim_case(run_note_warnings EXIT 0 ARGS tests/brackle_sim/note-for-quest-script.json
  FIRST "brackle-sim ${PROJECT_VERSION}"
  EXPECT "note of object 12 \"DifficultyMarker\" (KRDifficultyDebug) \"DebugDifficulty=2\": 1 warning"
         "  entry 1: no script on object 12 \"DifficultyMarker\" reads \"DebugDifficulty\": KRDifficultyDebug reads the quest variable")
brackle_sim_case(run_note_warnings_json EXIT 0 ARGS tests/brackle_sim/note-for-quest-script.json --json
  EXPECT "{\"kind\":\"note-warnings\",\"objects\":[12],\"note\":\"DebugDifficulty=2\",\"warnings\":1,\"lines\":")

# Two runs compared: an earlier run's --json output (the hard example's)
# against this run, line by line; the same run says it is the same.
set(earlier tests/brackle_sim/earlier-run-hard.jsonl)
brackle_sim_case(compare_changed EXIT 0 ARGS examples/difficulty-expert.json --compare ${earlier}
  EXPECT "Compared with ${earlier}: 6 lines gone, 6 lines new:"
         "- quest variable \"DebugDifficulty\" read: 1" "+ quest variable \"DebugDifficulty\" read: 2"
         "-   DebugDifficulty = 1" "+   DebugDifficulty = 2")
brackle_sim_case(compare_same EXIT 0 ARGS examples/difficulty-hard.json --compare ${earlier}
  EXPECT "Compared with ${earlier}: the same, line for line")
brackle_sim_case(compare_same_json EXIT 0 ARGS examples/difficulty-hard.json --json --compare ${earlier}
  EXPECT "{\"kind\":\"compare\",\"against\":\"${earlier}\",\"same\":true,\"removed\":0,\"added\":0,")
brackle_sim_case(compare_not_a_run EXIT 2 ARGS examples/difficulty-hard.json --compare examples/difficulty-hard.json
  EXPECT "brackle-sim: examples/difficulty-hard.json: line 1: not a record of brackle-sim --json")

brackle_sim_case(missing_module EXIT 2 ARGS examples/difficulty-hard.json --module ${bad}/no-such-module.so
  EXPECT "brackle-sim: ${bad}/no-such-module.so: cannot load the module:")
# The module's path is said once, before the reason, as the mission's is.
brackle_sim_case(missing_module_reason EXIT 2 ARGS examples/difficulty-hard.json --module ${bad}/no-such-module.so
  EXPECT "brackle-sim: ${bad}/no-such-module.so: cannot load the module: cannot open: No such file or directory")
brackle_sim_case(module_not_a_library EXIT 2 ARGS examples/difficulty-hard.json --module ${bad}/syntax-error.json
  EXPECT "brackle-sim: ${bad}/syntax-error.json: cannot load the module:")
brackle_sim_case(no_mission EXIT 2 ARGS --json
  EXPECT "brackle-sim: no mission file given" "usage: brackle-sim MISSION [--module PATH] [--json]")
brackle_sim_case(version EXIT 0 FIRST "brackle-sim ${PROJECT_VERSION}" ARGS --version EXPECT "brackle-sim ${PROJECT_VERSION}")
brackle_sim_case(unknown_option EXIT 2 ARGS examples/difficulty-hard.json --verbose
  EXPECT "brackle-sim: unknown option --verbose")

# Names the engine compares without regard to case, given twice.
brackle_sim_case(property_case_twins EXIT 2 ARGS ${bad}/property-case-twins.json
  EXPECT "${bad}/property-case-twins.json: objects[0].properties.designnote: properties \"designnote\" and \"DesignNote\" differ only in letter case")
brackle_sim_case(string_key_case_twins EXIT 2 ARGS ${bad}/string-key-case-twins.json
  EXPECT "${bad}/string-key-case-twins.json: strings.books/Letter.title: keys \"title\" and \"Title\" differ only in letter case")
brackle_sim_case(string_table_case_twins EXIT 2 ARGS ${bad}/string-table-case-twins.json
  EXPECT "${bad}/string-table-case-twins.json: strings.books/letter: string tables \"books/letter\" and \"books/Letter\" differ only in letter case")
brackle_sim_case(engine_flavor_named_again EXIT 0 ARGS ${bad}/engine-flavor-again.json
  EXPECT "(nothing happened)" "${balanced}")
brackle_sim_case(flavor_case_twins EXIT 2 ARGS ${bad}/flavor-case-twins.json
  EXPECT "${bad}/flavor-case-twins.json: flavors.scriptparams: flavors \"scriptparams\" and \"ScriptParams\" differ only in letter case")

# Inheritance that loops, and which of several errors comes first.
brackle_sim_case(inheritance_loop_metaproperty EXIT 2 ARGS ${bad}/inheritance-loop-metaproperty.json
  EXPECT "${bad}/inheritance-loop-metaproperty.json: objects[2].metaproperties[1]: object 1 already inherits from object 3: the inheritance would loop")
brackle_sim_case(inheritance_self EXIT 2 ARGS ${bad}/inheritance-self.json
  EXPECT "${bad}/inheritance-self.json: objects[0].archetype: object 5 already inherits from object 5: the inheritance would loop")
brackle_sim_case(errors_in_reading_order EXIT 2 ARGS ${bad}/errors-in-reading-order.json
  EXPECT "${bad}/errors-in-reading-order.json: objects[0].contents[0]: no object is named \"Nobody\"")
brackle_sim_case(duplicate_id_after_field_error EXIT 2 ARGS ${bad}/duplicate-id-after-field-error.json
  EXPECT "${bad}/duplicate-id-after-field-error.json: objects[1].id: object 1 appears twice")

# Containment that loops.
brackle_sim_case(contains_itself EXIT 2 ARGS ${bad}/contains-itself.json
  EXPECT "${bad}/contains-itself.json: objects[0].contents[0]: an object cannot contain itself")
brackle_sim_case(contain_each_other EXIT 2 ARGS ${bad}/contain-each-other.json
  EXPECT "${bad}/contain-each-other.json: objects[1].contents[0]: object 1 already contains object 2: the containment would loop")

# Links are taken as the file is parsed, the usual form kept small and any
# other whole: each form's errors, and their order, are those of reading
# the section as a whole. Case name, file, expected line.
set(link_shape_cases
  "link_unknown_field|link-unknown-field|links[0]: unknown field \"weight\" (known fields: data, flavor, from, to)"
  "link_misspelt_field|link-misspelt-field|links[0]: unknown field \"dtaa\": did you mean \"data\"? (known fields: data, flavor, from, to)"
  "link_flavor_number|link-flavor-number|links[0].flavor: expected a string, found an integer"
  "link_missing_to|link-missing-to|links[0]: missing field \"to\""
  "link_empty_flavor_first|link-empty-flavor-first|links[0].flavor: a flavor needs a name"
  "link_errors_in_order|link-errors-in-order|links[1].from: no object is named \"Nobody\""
  "link_not_an_object|link-not-an-object|links[1]: expected an object, found a string"
  "links_not_an_array|links-not-an-array|links: expected an array, found an object")
foreach(row IN LISTS link_shape_cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case_name)
  list(GET row 1 case_file)
  list(GET row 2 case_text)
  brackle_sim_case(${case_name} EXIT 2 ARGS ${bad}/${case_file}.json EXPECT "${bad}/${case_file}.json: ${case_text}")
endforeach()
brackle_sim_case(links_before_objects EXIT 0 ARGS ${bad}/links-before-objects.json EXPECT "${balanced}")

# Events that move: a time, a message's data, a link made or broken, each
# refused at its place. Case name, file, expected line.
set(moving_event_cases
  "event_time_negative|event-time-negative|events[1].atMs: a time is 0 ms or more, not -5"
  "event_time_fraction|event-time-fraction|events[1].atMs: expected an integer, found a number with a fraction"
  "event_data_too_many|event-data-too-many|events[1].data: a message carries at most 3 data values, found 4"
  "event_data_object|event-data-object|events[1].data[1]: a data value is a text, a number, a boolean or null, found an object"
  "event_link_data_misfit|event-link-data-misfit|events[1].link.data: the flavor \"Position\" carries 4 byte(s), found 2 byte(s)"
  "event_unlink_data|event-unlink-data|events[1].unlink: unknown field \"data\" (known fields: flavor, from, to)"
  "event_link_no_object|event-link-no-object|events[1].link.to: no object is named \"Nobody\""
  "event_link_not_object|event-link-not-object|events[1].link: expected an object, found a string")
foreach(row IN LISTS moving_event_cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case_name)
  list(GET row 1 case_file)
  list(GET row 2 case_text)
  brackle_sim_case(${case_name} EXIT 2 ARGS ${bad}/${case_file}.json EXPECT "${bad}/${case_file}.json: ${case_text}")
endforeach()

# Link data that does not fit its flavor; a fault switch without its partner.
brackle_sim_case(link_bytes_count EXIT 2 ARGS ${bad}/link-bytes-count.json
  EXPECT "${bad}/link-bytes-count.json: links[0].data: the flavor \"Position\" carries 4 byte(s), found 2 byte(s)")
brackle_sim_case(link_text_on_none EXIT 2 ARGS ${bad}/link-text-on-none.json
  EXPECT "${bad}/link-text-on-none.json: links[0].data: the flavor \"ControlDevice\" carries no data: give no \"data\"")
brackle_sim_case(link_bytes_on_text EXIT 2 ARGS ${bad}/link-bytes-on-text.json
  EXPECT "${bad}/link-bytes-on-text.json: links[0].data: the flavor \"ScriptParams\" carries a text, found an array")
brackle_sim_case(link_text_on_bytes EXIT 2 ARGS ${bad}/link-text-on-bytes.json
  EXPECT "${bad}/link-text-on-bytes.json: links[0].data: the flavor \"Position\" carries 4 byte(s), found a string")
brackle_sim_case(fail_all_without_fail_at EXIT 2 ARGS ${bad}/fail-all-without-fail-at.json
  EXPECT "${bad}/fail-all-without-fail-at.json: faults.failAllAllocsFrom: needs \"failAllocAt\" beside it")

# Numbers: JSON has one kind, so a number without a fraction is an integer
# however it is written; a 30-digit one is out of range, not a fraction.
brackle_sim_case(integer_30_digits EXIT 2 ARGS ${bad}/integer-30-digits.json
  EXPECT "${bad}/integer-30-digits.json: quests.DebugDifficulty: the number is outside the 32-bit signed range")
brackle_sim_case(integer_with_fraction EXIT 2 ARGS ${bad}/integer-with-fraction.json
  EXPECT "${bad}/integer-with-fraction.json: quests.DebugDifficulty: expected an integer, found a number with a fraction")
brackle_sim_case(exponent_where_text EXIT 2 ARGS ${bad}/exponent-where-text.json
  EXPECT "${bad}/exponent-where-text.json: description: expected a string, found a number")
brackle_sim_case(exponent_integer EXIT 0 ARGS ${bad}/exponent-integer.json
  EXPECT "Object 12 is being used as Difficulty Debug" "Difficulty processed as 'Hard' (1)")

# Long values are shortened to 60 bytes and "..." (the files hold 200).
string(REPEAT "A" 60 sixty)
brackle_sim_case(long_class_name EXIT 2 ARGS ${bad}/long-class-name.json
  EXPECT "${bad}/long-class-name.json: objects[0].scripts[0]: the module offers no script class \"${sixty}...\" (it offers:")
brackle_sim_case(long_key EXIT 2 ARGS ${bad}/long-key.json
  EXPECT "${bad}/long-key.json: quests.${sixty}...: expected an integer, found a string")
brackle_sim_case(control_byte_key EXIT 2 ARGS ${bad}/control-byte-key.json
  EXPECT "${bad}/control-byte-key.json: quests.\"Kills\\nTotal\": expected an integer, found a string")
string(REPEAT "a" 59 fifty_nine)
brackle_sim_case(long_syntax_token EXIT 2 ARGS ${bad}/long-syntax-token.json
  EXPECT "${bad}/long-syntax-token.json: line 2, column" "last read: '\"${fifty_nine}...'")

# A folder is no mission; a module is a file, never a name looked up on
# the library search path (which here would find the built module).
brackle_sim_case(folder_as_mission EXIT 2 ARGS examples
  EXPECT "brackle-sim: examples: a folder, not a mission file")
brackle_sim_case(folder_as_note_mission EXIT 2 ARGS note --mission examples --object FrontDoor sound
  EXPECT "brackle-sim note: examples: a folder, not a mission file")
brackle_sim_case(module_bare_name EXIT 2 ARGS examples/difficulty-hard.json --module $<TARGET_FILE_NAME:Brackle>
  ENV "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:Brackle>"
  EXPECT "brackle-sim: ./$<TARGET_FILE_NAME:Brackle>: cannot load the module:")
brackle_sim_case(module_empty_path EXIT 2 ARGS examples/difficulty-hard.json --module ""
  EXPECT "brackle-sim: --module needs the path of a module")
brackle_sim_case(folder_as_module EXIT 2 ARGS examples/difficulty-hard.json --module examples/
  EXPECT "brackle-sim: examples/: cannot load the module: a folder, not a module file")

include(${CMAKE_CURRENT_LIST_DIR}/pe_damage_cases.cmake)
