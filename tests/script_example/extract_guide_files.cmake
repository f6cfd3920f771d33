# cmake -DGUIDE=<page.md> -DOUT=<folder> -P extract_guide_files.cmake
#
# Writes each code block of a guide page that follows a marker line
# "<!-- file: PATH -->" to OUT/PATH, so that what a test builds is exactly
# what the page shows. A file is rewritten only when its text changed.
# Fails when the page has no marked block or a marker has no block after it.
cmake_minimum_required(VERSION 3.25)
file(READ "${GUIDE}" page)
set(marker "<!-- file: ")
include("${CMAKE_CURRENT_LIST_DIR}/guide_blocks.cmake")
set(found 0)
while(TRUE)
  guide_next_block(page "${marker}" "${GUIDE}" name code)
  if(name STREQUAL "")
    break()
  endif()
  set(target "${OUT}/${name}")
  set(old "")
  if(EXISTS "${target}")
    file(READ "${target}" old)
  endif()
  if(NOT old STREQUAL code)
    file(WRITE "${target}" "${code}")
  endif()
  math(EXPR found "${found} + 1")
endwhile()
if(found EQUAL 0)
  message(FATAL_ERROR "${GUIDE}: no code block is marked with ${marker}PATH -->")
endif()
