# The web page brackle.html (the web preset, emscripten): the mission
# runner and the note explainer of brackle-sim with the module's code linked
# in, compiled to WebAssembly and embedded in one static page that opens
# from the file system with nothing else. Included by the top CMakeLists
# once brackle_sim_tool exists.
#
# The page is built from three sources, put together into emscripten's
# "shell" (page.html with page.css and page.js in their places); emscripten
# puts its loader and the WebAssembly (SINGLE_FILE) where the shell says
# {{{ SCRIPT }}}.
set(BRACKLE_WEB_DIR ${PROJECT_SOURCE_DIR}/tools/brackle-web)
set(BRACKLE_WEB_SHELL ${CMAKE_BINARY_DIR}/generated/brackle_shell.html)
add_custom_command(OUTPUT ${BRACKLE_WEB_SHELL}
                   COMMAND ${CMAKE_COMMAND} -DDIR=${BRACKLE_WEB_DIR} -DOUTPUT=${BRACKLE_WEB_SHELL}
                           -P ${BRACKLE_WEB_DIR}/assemble_shell.cmake
                   DEPENDS ${BRACKLE_WEB_DIR}/page.html ${BRACKLE_WEB_DIR}/page.css ${BRACKLE_WEB_DIR}/page.js
                           ${BRACKLE_WEB_DIR}/assemble_shell.cmake
                   VERBATIM)
add_custom_target(brackle_web_shell DEPENDS ${BRACKLE_WEB_SHELL})

add_executable(brackle-web ${BRACKLE_WEB_DIR}/web_api.cpp)
add_dependencies(brackle-web brackle_web_shell)
target_compile_options(brackle-web PRIVATE -Wall -Wextra)
# brackle_module: the module's code, reached only through ScriptModuleInit
# (and, for the note explainer, the library's readers, as brackle-sim note
# links them).
target_link_libraries(brackle-web PRIVATE brackle_sim_tool brackle_module)
set_target_properties(brackle-web PROPERTIES OUTPUT_NAME brackle SUFFIX ".html"
                      LINK_DEPENDS ${BRACKLE_WEB_SHELL})
# SINGLE_FILE: the WebAssembly inside the page, so nothing is fetched (a
# file:// page may not fetch). No main(): the page calls the exports.
# MINIFY_HTML=0: the page stays readable (and this emscripten's minifier
# call fails).
target_link_options(brackle-web PRIVATE
                    -fexceptions
                    -sSINGLE_FILE=1
                    -sENVIRONMENT=web
                    -sALLOW_MEMORY_GROWTH=1
                    -sMINIFY_HTML=0
                    -sEXPORTED_FUNCTIONS=_brackle_version,_brackle_run,_brackle_explain,_malloc,_free
                    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
                    --shell-file ${BRACKLE_WEB_SHELL})
