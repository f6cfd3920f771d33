# Puts the page together: page.html with page.css and page.js in the places
# marked /*@PAGE_CSS@*/ and /*@PAGE_JS@*/ (text put in as it is, no other
# substitution), written to OUTPUT.
# Usage: cmake -DDIR=<tools/brackle-web> -DOUTPUT=<file> -P assemble_shell.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${DIR}/page.html" page)
file(READ "${DIR}/page.css" css)
file(READ "${DIR}/page.js" js)
foreach(mark /*@PAGE_CSS@*/ /*@PAGE_JS@*/)
  string(FIND "${page}" "${mark}" at)
  if(at LESS 0)
    message(FATAL_ERROR "assemble_shell: ${DIR}/page.html has no ${mark}")
  endif()
endforeach()
string(REPLACE "/*@PAGE_CSS@*/" "${css}" page "${page}")
string(REPLACE "/*@PAGE_JS@*/" "${js}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
