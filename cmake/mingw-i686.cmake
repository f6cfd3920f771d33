# 32-bit Windows with the mingw-w64 cross compiler (posix threading flavour;
# the C++ runtime is linked statically into the products, see the top-level
# CMakeLists.txt). Nothing built here can run on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(BRACKLE_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${BRACKLE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRACKLE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${BRACKLE_MINGW_PREFIX}-windres)
set(BRACKLE_OBJDUMP    ${BRACKLE_MINGW_PREFIX}-objdump)

# Look for libraries and headers only in the cross sysroot; programs come
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BRACKLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
