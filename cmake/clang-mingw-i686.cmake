# 32-bit Windows with clang 14 and lld 14 (Debian's clang-14 and lld-14),
# on the mingw-w64 posix flavour's C++ runtime and libraries, as a script
# programmer without the GNU linker would build Brackle.osm. The project
# checks that such a build runs as the win32 preset's does (the toolchain
# checks in tests/toolchains/); the shipped file comes from
# cmake/mingw-i686.cmake.
#
# Debian puts the GNU compiler's runtime in a folder named by version and
# flavour (12-posix), which clang's search does not recognise, so the
# folder is asked of the posix g++ and named here: its C++ headers (in
# place of clang's own search), its crtbegin.o and crtend.o (-B: GCC's,
# which register the unwind tables, not the mingw-w64 stand-ins), its
# libraries (-L). libstdc++ of the posix flavour calls the threads
# library, which the GNU driver adds by itself and clang does not; -static
# (the top-level CMakeLists.txt) links it into the module.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(BRACKLE_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER   clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET   ${BRACKLE_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${BRACKLE_MINGW_PREFIX})
set(CMAKE_RC_COMPILER  ${BRACKLE_MINGW_PREFIX}-windres)
set(BRACKLE_OBJDUMP    ${BRACKLE_MINGW_PREFIX}-objdump)
set(CMAKE_SYSROOT /usr/${BRACKLE_MINGW_PREFIX})

execute_process(COMMAND ${BRACKLE_MINGW_PREFIX}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE BRACKLE_GCC_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE BRACKLE_GCC_RESULT)
if(NOT BRACKLE_GCC_RESULT EQUAL 0 OR NOT EXISTS "${BRACKLE_GCC_LIBGCC}")
  message(FATAL_ERROR "clang-mingw-i686: ${BRACKLE_MINGW_PREFIX}-g++-posix does not say where its runtime is (Debian: g++-mingw-w64-i686-posix)")
endif()
get_filename_component(BRACKLE_GCC_DIR "${BRACKLE_GCC_LIBGCC}" DIRECTORY)
set(BRACKLE_GCC_CXX_INCLUDE ${BRACKLE_GCC_DIR}/include/c++)

set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${BRACKLE_GCC_CXX_INCLUDE} -stdlib++-isystem ${BRACKLE_GCC_CXX_INCLUDE}/${BRACKLE_MINGW_PREFIX} -stdlib++-isystem ${BRACKLE_GCC_CXX_INCLUDE}/backward")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld-14 -B${BRACKLE_GCC_DIR}/ -L${BRACKLE_GCC_DIR}")
endforeach()
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread")

set(CMAKE_FIND_ROOT_PATH /usr/${BRACKLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
