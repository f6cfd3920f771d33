# ctest cases for "brackle-sim note": note texts read as the module and the
# scripts' readers read them (notes/<case>.note, with the texts expected in
# notes/<case>.expected, read against the mission named in
# notes/<case>.mission when there is one, by the module whose CMake target
# notes/<case>.module names when there is one: a module whose classes
# declare nothing, for the readings of every reader without declarations),
# the designer's guide's examples,
# lookups through the example mission's inheritance, and malformed input.
if(WIN32 OR NOT TARGET brackle-sim)
  return()
endif()

set(BRACKLE_NOTE_CASE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/run_note_case.cmake)
file(GLOB BRACKLE_NOTE_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/notes/*.note)
foreach(note_file IN LISTS BRACKLE_NOTE_CASES)
  get_filename_component(case ${note_file} NAME_WE)
  set(mission "")
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/notes/${case}.mission)
    file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/notes/${case}.mission mission LIMIT_COUNT 1)
  endif()
  set(module "")
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/notes/${case}.module)
    file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/notes/${case}.module module_target LIMIT_COUNT 1)
    set(module "$<TARGET_FILE:${module_target}>")
  endif()
  add_test(NAME brackle_sim.note_text_${case}
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -DNOTE=${note_file} -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/notes/${case}.expected
                   -DMISSION=${mission} "-DMODULE=${module}" -DWORK=${CMAKE_CURRENT_BINARY_DIR}/note_cases
                   -P ${BRACKLE_NOTE_CASE_SCRIPT}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(brackle_sim.note_text_${case} PROPERTIES TIMEOUT 120)
endforeach()

set(notes examples/design-notes.json)

# "note --file": a note of any size, every byte of it, and the file's errors.
add_test(NAME brackle_sim.note_file_larger_than_an_argument
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim>
                 "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DWORK=${CMAKE_CURRENT_BINARY_DIR}/note_cases
                 -P ${CMAKE_CURRENT_LIST_DIR}/run_large_note.cmake
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(brackle_sim.note_file_larger_than_an_argument PROPERTIES TIMEOUT 300)
set(nul_note tests/brackle_sim/note-file-with-nul.note.bin)
brackle_sim_case(note_file_with_nul EXIT 0 ARGS note --file ${nul_note}
  EXPECT "Note \"count=3;x=1\\x00;b=2\" as the module reads it:"
         "  entry 2: the note holds a NUL byte; the module reads it only up to there and never sees \"\\x00;b=2\"")
brackle_sim_case(note_file_with_nul_json EXIT 0 ARGS note --json --file ${nul_note}
  EXPECT "\"kind\":\"warning\",\"entry\":2,\"offset\":8,\"length\":3,\"markOffset\":11,\"markLength\":5,")
brackle_sim_case(note_file_missing EXIT 2 ARGS note --file tests/brackle_sim/no-such.note
  EXPECT "brackle-sim note: tests/brackle_sim/no-such.note: cannot open: No such file or directory")
brackle_sim_case(note_file_folder EXIT 2 ARGS note --file examples
  EXPECT "brackle-sim note: examples: a folder, not a note file")
brackle_sim_case(note_file_and_text EXIT 2 ARGS note --file ${nul_note} "a=1"
  EXPECT "brackle-sim note: give one note text or --file NOTE-FILE")
brackle_sim_case(note_file_with_object EXIT 2 ARGS note --mission ${notes} --object 5 --file ${nul_note} delay
  EXPECT "brackle-sim note: give one note text or --file NOTE-FILE")

# Every note example of the designer's guide, against the explainer.
add_test(NAME brackle_sim.designers_guide_examples
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim>
                 "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -DGUIDE=${PROJECT_SOURCE_DIR}/docs/designers.md
                 -P ${CMAKE_CURRENT_LIST_DIR}/run_guide_examples.cmake
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(brackle_sim.designers_guide_examples PROPERTIES TIMEOUT 300)

brackle_sim_case(note_lookup_hidden_branch EXIT 0 ARGS note --mission ${notes} --object FrontDoor sound
  EXPECT "-20 \"Silent\" (metaproperty of 5): entry 1 \"sound=!\" hides it"
         "-10 \"Door\" (archetype of 5): entry 2 \" sound=creak\" gives \"creak\""
         "Result: \"creak\", supplied by object -10 \"Door\""
         "ends only its own branch")
# The mark ends its branch: what the metaproperty inherits is never asked.
brackle_sim_case(note_lookup_hidden_branch_above EXIT 0
  ARGS note --mission tests/brackle_sim/hidden-branch-above.json --object Thing sound
  EXPECT "-2 \"Hush\" (metaproperty of 1): entry 1 \"sound=!\" hides it"
         "Result: \"creak\", supplied by object -3 \"Door\"")
brackle_sim_case(note_lookup_metaproperty_first EXIT 0 ARGS note --mission ${notes} --object 5 delay
  EXPECT "-30 \"Quick\" (metaproperty of 5): entry 1 \"delay=500\" gives \"500\""
         "Result: \"500\", supplied by object -30 \"Quick\""
         "Read as integer 500, float 500, boolean false, time 500 ms, colour #000000, object 0 (none)")
brackle_sim_case(note_lookup_own_note_any_case EXIT 0 ARGS note --mission ${notes} --object frontdoor locked
  EXPECT "5 \"FrontDoor\" (the object asked about): entry 2 \" Locked=0\" gives \"0\"")
brackle_sim_case(note_lookup_absent_with_warning EXIT 0 ARGS note --mission ${notes} --object Lever1 speed
  EXPECT "warning, entry 1: a quote in this entry never closes"
         "Result: no value (readers give their default)")
# Without NAME: every name the object can read, first seen first along the
# walk, each once whatever its letter case, hidden ones too, and nothing
# from a note off the object's path.
set(names_mission tests/brackle_sim/readable-names.json)
brackle_sim_case(note_lookup_all_names EXIT 0 ARGS note --mission ${names_mission} --object Thing
  EXPECT "Object 1 \"Thing\" has 4 names in its own note and its ancestors' notes (first seen first), whether or not a script reads them:"
         "Looking up \"SOUND\" for object 1 \"Thing\""
         "Result: \"boom\", supplied by object -1 \"Base\""
         "-2 \"Hush\" (metaproperty of 1): entry 3 \"quiet=!\" hides it"
         "Result: no value; hidden by entry 3 of object -2 \"Hush\" (readers give their default)"
  ABSENT "\"far\"" "Looking up \"sound\"" "Looking up \"Volume\"" "the walk above disagrees")
brackle_sim_case(note_lookup_all_names_json EXIT 0 ARGS note --json --mission ${names_mission} --object Thing
  EXPECT "{\"kind\":\"names\",\"object\":1,\"names\":"
         "\"volume\",\"tone\",\"SOUND\",\"quiet\""
         "{\"kind\":\"lookup\",\"name\":\"quiet\",\"lines\":"
         "hides it: nothing above this object is asked"
         "{\"kind\":\"ledger\",\"balanced\":true")
brackle_sim_case(note_lookup_no_names EXIT 0 ARGS note --mission ${names_mission} --object Plain
  EXPECT "Object 2 \"Plain\" has no names in its notes: no note on its inheritance path names any"
  ABSENT "Looking up")
brackle_sim_case(note_lookup_one_name_json EXIT 0 ARGS note --json --mission ${notes} --object 5 delay
  EXPECT "{\"kind\":\"lookup\",\"name\":\"delay\",\"lines\":"
         "entry 1 \\\"delay=500\\\" gives \\\"500\\\"")
brackle_sim_case(note_lookup_without_trait_manager EXIT 0
  ARGS note --mission tests/brackle_sim/no-trait-manager.json --object Thing count
  EXPECT "Result: the readers give their default: the module's cache could not be built on this mission's host (interface not available (ITraitManager)); with a cache the result would be \"5\"")
brackle_sim_case(note_lookup_unknown_object EXIT 2 ARGS note --mission ${notes} --object Nobody speed
  EXPECT "brackle-sim note: ${notes}: no object is named or numbered \"Nobody\"")
brackle_sim_case(note_without_arguments EXIT 2 ARGS note
  EXPECT "give one note text or --file NOTE-FILE (with --mission FILE to read it against a mission), or --mission FILE --object OBJECT [NAME]"
         "usage: brackle-sim note [--mission FILE] 'TEXT'")
# The page's words, asked for on the command line so the page's tests can
# compare with them: no option of this command named in them.
brackle_sim_case(note_page_wording EXIT 0 ARGS note --wording page "k=$Kills"
  EXPECT "(give a mission to read it)" "(Give a mission to read \"$\" quest variables and object names against it.)"
  ABSENT "--mission")
brackle_sim_case(note_wording_unknown EXIT 2 ARGS note --wording web "k=1"
  EXPECT "brackle-sim note: unexpected argument \"--wording\"")
brackle_sim_case(note_wording_with_object EXIT 2 ARGS note --wording page --mission ${notes} --object 5 delay
  EXPECT "give one note text or --file NOTE-FILE")
brackle_sim_case(note_bad_mission EXIT 2 ARGS note --mission tests/brackle_sim/inheritance-loop.json --object 1 x
  EXPECT "tests/brackle_sim/inheritance-loop.json: objects[1].archetype: object 1 already inherits from object 2: the inheritance would loop")
brackle_sim_case(example_design_notes EXIT 0 ARGS ${notes}
  EXPECT "object -10    design note set to \"delay=2m" "object 6      design note removed" "ledger: balanced")
brackle_sim_case(unknown_archetype EXIT 2 ARGS tests/brackle_sim/unknown-archetype.json
  EXPECT "tests/brackle_sim/unknown-archetype.json: objects[0].archetype: no object is named \"Dooor\"")
brackle_sim_case(note_given_twice EXIT 2 ARGS tests/brackle_sim/note-given-twice.json
  EXPECT "tests/brackle_sim/note-given-twice.json: objects[0].note: the note is given twice")
# Past 16 levels the lookup keeps its indentation and names the level, so a
# long chain prints in space linear in its length.
brackle_sim_case(note_lookup_deep_chain EXIT 0 ARGS note --mission tests/brackle_sim/deep-chain.json --object Deep depth
  EXPECT "[level 17] -4 \"A4\" (archetype of -5)"
         "[level 20] -1 \"A1\" (archetype of -2): entry 1 \"depth=20\" gives \"20\""
         "Result: \"20\", supplied by object -1 \"A1\"")
