# The layout's include rules (docs/architecture.md), held by a test: the
# tree's includes keep them, and a small tree that breaks them is refused,
# each break named, so the check is seen to catch what it guards.
# Native builds only: the sources are the same for every preset.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

set(BRACKLE_INCLUDE_CHECK ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
add_test(NAME include_rules
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${BRACKLE_INCLUDE_CHECK})

# tree/: the host boundary including the library, a library file including
# another subsystem's detail/, and a job folder including another job and
# the command above it. Exactly those four breaks, and not their allowed
# includes (host/ from host/, the subsystem's public header, the job's own
# folder, common/).
add_test(NAME include_rules_refuse_breaks
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/tree
                 -DRULES=${PROJECT_SOURCE_DIR}/docs/architecture.md -P ${BRACKLE_INCLUDE_CHECK})
string(CONCAT breaks
       "host/uses_library.cpp:5: #include \"lib/text/text_output.h\" breaks the rule: `host/` includes only `host/`.*"
       "lib/messages/uses_link_detail.cpp:3: #include \"lib/links/detail/link_candidates.h\" breaks the rule: `detail/`.*"
       "tools/brackle-sim/note/uses_run_job.cpp:6: #include \"tools/brackle-sim/run/runner.h\" breaks the rule: `tools/brackle-sim/common/`.*"
       "tools/brackle-sim/note/uses_run_job.cpp:7: #include \"tools/brackle-sim/run_command.h\" breaks the rule: `tools/brackle-sim/common/`.*"
       "check_includes: 4 include\\(s\\) break")
set_tests_properties(include_rules_refuse_breaks PROPERTIES
                     PASS_REGULAR_EXPRESSION "${breaks}"
                     FAIL_REGULAR_EXPRESSION "com_ref.h\" breaks;link_services.h\" breaks;wording.h\" breaks;note_reading.h\" breaks")
