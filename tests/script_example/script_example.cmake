# The worked example of docs/writing-scripts.md, built from the page itself
# and run: its script class and its two-row class table are compiled with
# the module's other code into a test module of their own, ScriptExample
# (never into Brackle.so or Brackle.osm, whose table keeps its one row), by
# brackle_add_script_module as the page shows; the page's unit test is
# that module's test program. brackle_tests loads the module through its
# export too (script_example_test.cpp), and brackle-sim runs the page's
# mission with it.
if(WIN32 OR NOT TARGET brackle_module_objects)
  return()
endif()

set(BRACKLE_GUIDE ${PROJECT_SOURCE_DIR}/docs/writing-scripts.md)
set(BRACKLE_GUIDE_OUT ${CMAKE_BINARY_DIR}/script_example)
set(BRACKLE_GUIDE_FILES
    ${BRACKLE_GUIDE_OUT}/script/turn_on_counter.h
    ${BRACKLE_GUIDE_OUT}/script/turn_on_counter.cpp
    ${BRACKLE_GUIDE_OUT}/module/class_table.cpp
    ${BRACKLE_GUIDE_OUT}/turn-on-counter.json
    ${BRACKLE_GUIDE_OUT}/tests/turn_on_counter_test.cpp)
# One target drives the extraction; the module and its tests wait for it.
brackle_guide_files(brackle_script_example_files OUT ${BRACKLE_GUIDE_OUT} FILES ${BRACKLE_GUIDE_FILES}
  COMMENT "Taking the worked example out of docs/writing-scripts.md")

# The page's own folders first: its module/class_table.cpp includes its script/.
brackle_add_script_module(brackle_script_example OUTPUT_NAME ScriptExample
  SOURCES ${BRACKLE_GUIDE_OUT}/script/turn_on_counter.cpp ${BRACKLE_GUIDE_OUT}/module/class_table.cpp
  INCLUDE_DIRECTORIES ${BRACKLE_GUIDE_OUT}
  TESTS ${BRACKLE_GUIDE_OUT}/tests/turn_on_counter_test.cpp)
add_dependencies(brackle_script_example brackle_script_example_files)
if(TARGET brackle_script_example_tests)
  add_dependencies(brackle_script_example_tests brackle_script_example_files)
endif()

target_sources(brackle_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/script_example_test.cpp)
target_compile_definitions(brackle_tests PRIVATE
                           BRACKLE_SCRIPT_EXAMPLE_PATH="$<TARGET_FILE:brackle_script_example>")
add_dependencies(brackle_tests brackle_script_example)

if(COMMAND brackle_sim_case)
  brackle_sim_case(script_example_mission EXIT 0
    ARGS ${BRACKLE_GUIDE_OUT}/turn-on-counter.json --module $<TARGET_FILE:brackle_script_example>
    EXPECT "Turned on 1 of 2 times" "Turned on 2 of 2 times" "Object 7 reached its limit of 2"
           "ledger: balanced"
    # KRTurnOnCounter declares it handles no "Sim": a run without one is no mistake.
    ABSENT "no script received a starting")
  # The guide's declarations, read from the test module's file.
  brackle_sim_case(script_example_declarations EXIT 0
    ARGS --declarations --module $<TARGET_FILE:brackle_script_example>
    EXPECT "Class \"KRTurnOnCounter\" declares:"
           "  note parameter \"limit\": integer, default \"3\" (how many TurnOns before the monitor line)"
           "  messages: \"TurnOn\", \"BeginScript\"")
  # The relay example's table was written before declarations: its module
  # carries none, and its notes are explained as without declarations.
  brackle_sim_case(undeclared_module_declarations EXIT 0
    ARGS --declarations --module $<TARGET_FILE:brackle_relay_example>
    EXPECT "The module carries no declarations: the tools do not know what its scripts read")
  brackle_sim_case(undeclared_module_note EXIT 0 ARGS note --module $<TARGET_FILE:brackle_relay_example> limt=2
    EXPECT "      read as integer 2, float 2, boolean false, time 2 ms, colour #000000" "No warnings."
    ABSENT "no script" "declare")
  # A note read as the example module's classes declare: on no object,
  # against every class; on a lamp, against the scripts the lamp carries.
  set(example_module --module $<TARGET_FILE:brackle_script_example>)
  brackle_sim_case(declared_note_near_name EXIT 0 ARGS note ${example_module} limt=2
    EXPECT "entry 1: no script of the module reads \"limt\": KRTurnOnCounter reads \"limit\", an integer")
  brackle_sim_case(declared_note_word_for_number EXIT 0 ARGS note ${example_module} limit=two
    EXPECT "      read by KRTurnOnCounter as integer 0"
           "entry 1: \"two\" read as an integer is 0: the reader takes a number written in digits, not a word")
  brackle_sim_case(declared_object_note_right EXIT 0
    ARGS note ${example_module} --mission tests/brackle_sim/lamp-notes.json --object Lamp
    EXPECT "Its own note, read as its scripts (KRTurnOnCounter) declare:" "      read by KRTurnOnCounter as integer 2"
           "Read by its scripts: KRTurnOnCounter as integer 2" "No warnings.")
  brackle_sim_case(declared_object_note_slips EXIT 0
    ARGS note ${example_module} --mission tests/brackle_sim/lamp-notes.json --object SlipLamp
    EXPECT "entry 1: no script on object 8 \"SlipLamp\" reads \"limt\": KRTurnOnCounter reads \"limit\", an integer"
           "entry 2: \"two\" read as an integer is 0"
           "entry 3: no script on object 8 \"SlipLamp\" reads \"colour\""
           "entry 4: no script on object 8 \"SlipLamp\" reads \"msg\""
    ABSENT "names no object")
endif()

# The page's CMake snippet, exactly as printed, appended where the page says
# (the end of tests/CMakeLists.txt) in a copy of the project: it must
# configure, build MyScripts_tests and pass. A native build only (the copy
# is configured for this machine); it compiles the module once more, so it
# carries a long timeout.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME guide.snippet_builds_the_example
           COMMAND ${CMAKE_COMMAND} -DGUIDE=${BRACKLE_GUIDE} -DSOURCE=${PROJECT_SOURCE_DIR}
                   -DWORK=${CMAKE_BINARY_DIR}/guide_snippet -DPROGRAM=MyScripts_tests
                   -DGENERATOR=${CMAKE_GENERATOR} -DCXX=${CMAKE_CXX_COMPILER} -DCC=${CMAKE_C_COMPILER} -DJOBS=3
                   -P ${CMAKE_CURRENT_LIST_DIR}/guide_snippet_check.cmake)
  set_tests_properties(guide.snippet_builds_the_example PROPERTIES TIMEOUT 1200 LABELS slow)
endif()
