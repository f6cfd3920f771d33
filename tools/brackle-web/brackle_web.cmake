# The web page brackle.html (the web preset, emscripten): the mission
# runner and the note explainer of brackle-sim with the module's code linked
# in, compiled to WebAssembly and embedded in one static page that opens
# from the file system with nothing else. Included by the top CMakeLists
# once brackle_sim_tool exists.
#
# The C++ runs in a Web Worker, so the page never waits on it: emscripten
# makes brackle_engine.js (its loader with the WebAssembly inside, for a
# worker), and assemble_page.js puts it, the worker's glue, page.html,
# page.css, page.js, the example missions and the designers' guide (as the
# Help tab) into the one page, which starts its worker from a blob of those
# scripts (a file:// page may load no script from disk).
set(BRACKLE_WEB_DIR ${PROJECT_SOURCE_DIR}/tools/brackle-web)

add_executable(brackle-web-engine ${BRACKLE_WEB_DIR}/web_api.cpp)
# brackle_module: the module's code, reached only through ScriptModuleInit
# (and, for the note explainer, the library's readers, as brackle-sim note
# links them).
target_link_libraries(brackle-web-engine PRIVATE brackle_sim_tool brackle_module)
set_target_properties(brackle-web-engine PROPERTIES OUTPUT_NAME brackle_engine SUFFIX ".js")
# SINGLE_FILE: the WebAssembly inside the script, so nothing is fetched (a
# file:// page may not fetch). No main(): the worker calls the exports.
# C++ exceptions as the web preset's CMAKE_CXX_FLAGS compile them (which
# the link gets too). That preset also sets _LIBCPP_DISABLE_EXTERN_TEMPLATE:
# emscripten's prebuilt libc++ is built for size (-Oz), and std::string's
# members are declared extern templates there, so our code called the
# size-built copies of push_back, append and the like, out of line; with
# the macro they are instantiated and inlined in our own code (a
# 10,000-entry note, in node: 97 -> 68 ms). Its -O3 (where the native
# builds have -O2) and -flto (emscripten's libraries come built for it too)
# are measured as well: 5-10% and 2-4% off the note and the mission in
# WebAssembly (bench/wasm_engine_bench.js).
target_link_options(brackle-web-engine PRIVATE
                    -sSINGLE_FILE=1
                    -sENVIRONMENT=worker
                    -sALLOW_MEMORY_GROWTH=1
                    -sEXPORTED_FUNCTIONS=_brackle_version,_brackle_answer_length,_brackle_run,_brackle_run_compare,_brackle_explain,_brackle_lookup,_brackle_objects,_brackle_check,_malloc,_free
                    -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

# What the assembly needs from npm (marked, esbuild, the editor component:
# pinned in package.json and its lock), installed into the build folder,
# once per change of the lock.
find_program(BRACKLE_NODE NAMES node nodejs REQUIRED)
find_program(BRACKLE_NPM NAMES npm REQUIRED)
set(BRACKLE_WEB_TOOLS ${CMAKE_BINARY_DIR}/web-build-tools)
file(MAKE_DIRECTORY ${BRACKLE_WEB_TOOLS})
add_custom_command(OUTPUT ${BRACKLE_WEB_TOOLS}/node_modules/.installed
                   COMMAND ${CMAKE_COMMAND} -E copy ${BRACKLE_WEB_DIR}/package.json ${BRACKLE_WEB_DIR}/package-lock.json
                           ${BRACKLE_WEB_TOOLS}
                   COMMAND ${BRACKLE_NPM} ci --no-audit --no-fund --loglevel=error
                   COMMAND ${CMAKE_COMMAND} -E touch ${BRACKLE_WEB_TOOLS}/node_modules/.installed
                   WORKING_DIRECTORY ${BRACKLE_WEB_TOOLS}
                   DEPENDS ${BRACKLE_WEB_DIR}/package.json ${BRACKLE_WEB_DIR}/package-lock.json
                   VERBATIM)

file(GLOB BRACKLE_WEB_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.json)
file(GLOB BRACKLE_WEB_SCRIPTS CONFIGURE_DEPENDS ${BRACKLE_WEB_DIR}/page/*.js)
set(BRACKLE_WEB_PAGE_OUT ${CMAKE_BINARY_DIR}/brackle.html)
add_custom_command(OUTPUT ${BRACKLE_WEB_PAGE_OUT} ${CMAKE_BINARY_DIR}/page-licences.txt
                   COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${BRACKLE_WEB_TOOLS}/node_modules
                           ${BRACKLE_NODE} ${BRACKLE_WEB_DIR}/assemble_page.js ${BRACKLE_WEB_DIR}
                           $<TARGET_FILE:brackle-web-engine> ${PROJECT_SOURCE_DIR}/examples
                           ${PROJECT_SOURCE_DIR}/docs/designers.md ${BRACKLE_WEB_PAGE_OUT}
                           ${PROJECT_SOURCE_DIR}/tools/brackle-sim
                   DEPENDS brackle-web-engine ${BRACKLE_WEB_TOOLS}/node_modules/.installed
                           ${BRACKLE_WEB_DIR}/page.html ${BRACKLE_WEB_DIR}/page.css ${BRACKLE_WEB_SCRIPTS}
                           ${BRACKLE_WEB_DIR}/engine_worker.js ${BRACKLE_WEB_DIR}/assemble_page.js
                           ${BRACKLE_WEB_EXAMPLES} ${PROJECT_SOURCE_DIR}/docs/designers.md
                           ${PROJECT_SOURCE_DIR}/tools/brackle-sim/MISSION.md
                           ${PROJECT_SOURCE_DIR}/tools/brackle-sim/mission.schema.json
                   VERBATIM)
add_custom_target(brackle-web ALL DEPENDS ${BRACKLE_WEB_PAGE_OUT})
