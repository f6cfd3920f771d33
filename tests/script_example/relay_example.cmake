# The guide's second example (docs/writing-scripts.md, "A second example:
# KRRelay"), built from the page into a test module of its own, RelayExample,
# with a class table of one row (relay_class_table.cpp), and run by
# relay_example_test.cpp through the module's export.
if(WIN32 OR NOT TARGET brackle_module_objects)
  return()
endif()

set(BRACKLE_RELAY_OUT ${CMAKE_BINARY_DIR}/relay_example)
set(BRACKLE_RELAY_FILES ${BRACKLE_RELAY_OUT}/script/relay.h ${BRACKLE_RELAY_OUT}/script/relay.cpp)
brackle_guide_files(brackle_relay_example_files OUT ${BRACKLE_RELAY_OUT} FILES ${BRACKLE_RELAY_FILES}
  COMMENT "Taking the relay example out of docs/writing-scripts.md")

brackle_add_script_module(brackle_relay_example OUTPUT_NAME RelayExample
  SOURCES ${BRACKLE_RELAY_FILES} ${CMAKE_CURRENT_LIST_DIR}/relay_class_table.cpp
  INCLUDE_DIRECTORIES ${BRACKLE_RELAY_OUT})
# One target drives the extraction; the module waits for it.
add_dependencies(brackle_relay_example brackle_relay_example_files)

target_sources(brackle_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/relay_example_test.cpp)
target_compile_definitions(brackle_tests PRIVATE
                           BRACKLE_RELAY_EXAMPLE_PATH="$<TARGET_FILE:brackle_relay_example>")
add_dependencies(brackle_tests brackle_relay_example)
