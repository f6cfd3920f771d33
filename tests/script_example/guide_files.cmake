# brackle_guide_files(<target> OUT <dir> FILES <file>... COMMENT <text>):
# the files of one of the guide's examples, taken out of
# docs/writing-scripts.md into <dir> by extract_guide_files.cmake (which
# writes every block the page marks with a file name), made by the custom
# target <target>. brackle_generated_sources waits for it, so the code
# checks see the files before they read the sources that include them.
set(BRACKLE_GUIDE_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})
function(brackle_guide_files target)
  cmake_parse_arguments(PARSE_ARGV 1 GUIDE "" "OUT;COMMENT" "FILES")
  set(guide ${PROJECT_SOURCE_DIR}/docs/writing-scripts.md)
  add_custom_command(OUTPUT ${GUIDE_FILES}
                     COMMAND ${CMAKE_COMMAND} -DGUIDE=${guide} -DOUT=${GUIDE_OUT}
                             -P ${BRACKLE_GUIDE_SCRIPTS}/extract_guide_files.cmake
                     DEPENDS ${guide} ${BRACKLE_GUIDE_SCRIPTS}/extract_guide_files.cmake
                             ${BRACKLE_GUIDE_SCRIPTS}/guide_blocks.cmake
                     COMMENT "${GUIDE_COMMENT}")
  add_custom_target(${target} DEPENDS ${GUIDE_FILES})
  add_dependencies(brackle_generated_sources ${target})
endfunction()
