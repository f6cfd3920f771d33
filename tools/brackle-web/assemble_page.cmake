# Puts the page together: page.html with page.css, page.js, the worker's
# glue (engine_worker.js) and the engine (emscripten's loader with the
# WebAssembly inside) in the places marked /*@PAGE_CSS@*/, /*@PAGE_JS@*/,
# /*@WORKER_JS@*/ and /*@ENGINE_JS@*/ (text put in as it is, no other
# substitution), written to OUTPUT. The worker's two parts sit in script
# elements the browser does not run; the page starts its worker from them.
# Usage: cmake -DDIR=<tools/brackle-web> -DENGINE=<brackle_engine.js> -DOUTPUT=<file> -P assemble_page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${DIR}/page.html" page)
file(READ "${DIR}/page.css" css)
file(READ "${DIR}/page.js" js)
file(READ "${DIR}/engine_worker.js" worker)
file(READ "${ENGINE}" engine)
foreach(mark /*@PAGE_CSS@*/ /*@PAGE_JS@*/ /*@WORKER_JS@*/ /*@ENGINE_JS@*/)
  string(FIND "${page}" "${mark}" at)
  if(at LESS 0)
    message(FATAL_ERROR "assemble_page: ${DIR}/page.html has no ${mark}")
  endif()
endforeach()
# Inside a script element, "</script" would end it early.
foreach(part js worker engine)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "assemble_page: the ${part} script holds \"</script\", which would end its element")
  endif()
endforeach()
string(REPLACE "/*@PAGE_CSS@*/" "${css}" page "${page}")
string(REPLACE "/*@PAGE_JS@*/" "${js}" page "${page}")
string(REPLACE "/*@WORKER_JS@*/" "${worker}" page "${page}")
string(REPLACE "/*@ENGINE_JS@*/" "${engine}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
