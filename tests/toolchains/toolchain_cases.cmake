# Toolchain checks (linux32): Brackle.osm built as a script programmer may
# build it otherwise than the win32 preset does, with link-time
# optimisation (preset win32-lto) and with clang and lld (win32-clang),
# must export what the shipped file exports and run a mission in the
# simulated host's PE loader line for line as the shipped file does. Built
# with the GCC and thread runtimes as DLLs (win32-shared-libgcc), it must
# run every example so with those DLLs beside it, and be refused, naming
# them, without.
#
# Each toolchain's module is built in its own build folder
# (build/<preset>, the presets' binaryDir) by a setup case, which alone
# needs minutes (900 s allowed: two compiles of the module's sources, one
# with an optimising link); the cases that read and run the result need
# seconds.
if(NOT DEFINED BRACKLE_WIN32_MODULE OR NOT TARGET brackle-sim)
  return()
endif()
find_program(BRACKLE_MINGW_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)
find_program(BRACKLE_MINGW_WINDRES NAMES i686-w64-mingw32-windres REQUIRED)

set(dir ${CMAKE_CURRENT_LIST_DIR})
# An example mission, and one whose module throws in a process that holds
# the shared GCC runtime: the module's unwinder must know its own tables
# (module/unwind_tables.cpp), however it was linked.
set(missions examples/difficulty-hard.json tests/brackle_sim/shared-gcc-runtime.json)
foreach(toolchain lto clang)
  set(preset win32-${toolchain})
  set(module ${PROJECT_SOURCE_DIR}/build/${preset}/Brackle.osm)
  add_test(NAME toolchain.${toolchain}.build
           COMMAND ${CMAKE_COMMAND} -DPRESET=${preset} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DJOBS=2
                   -P ${dir}/build_module.cmake)
  set_tests_properties(toolchain.${toolchain}.build PROPERTIES
                       FIXTURES_SETUP toolchain_${toolchain} TIMEOUT 900 PROCESSORS 2)

  add_test(NAME toolchain.${toolchain}.exports_and_imports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${BRACKLE_MINGW_OBJDUMP} -DWINDRES=${BRACKLE_MINGW_WINDRES}
                   -DVERSION=${PROJECT_VERSION} -DMODULE=${module}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_osm.cmake)
  set(cases toolchain.${toolchain}.exports_and_imports)
  foreach(mission IN LISTS missions)
    get_filename_component(name ${mission} NAME_WE)
    add_test(NAME toolchain.${toolchain}.same_timeline.${name}
             COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:brackle-sim>
                     -DMISSION=${mission} -DSHIPPED=${BRACKLE_WIN32_MODULE} -DBUILT=${module}
                     -P ${dir}/same_timeline.cmake
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND cases toolchain.${toolchain}.same_timeline.${name})
  endforeach()
  set_tests_properties(${cases} PROPERTIES FIXTURES_REQUIRED toolchain_${toolchain} TIMEOUT 60)
endforeach()

# The module with its runtime DLLs: beside it (copied from the installed
# packages at test time), as a game folder would hold them, it runs every
# example and the shared-runtime mission as the shipped file does; alone,
# it is refused naming both DLLs. The shipped file beside the runtime, in
# a game that holds it, registers with that real DLL and runs the same.
find_program(BRACKLE_MINGW_GXX NAMES i686-w64-mingw32-g++-posix REQUIRED)
set(preset win32-shared-libgcc)
set(built ${PROJECT_SOURCE_DIR}/build/${preset})
add_test(NAME toolchain.shared_libgcc.build
         COMMAND ${CMAKE_COMMAND} -DPRESET=${preset} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DJOBS=2
                 -P ${dir}/build_module.cmake)
set_tests_properties(toolchain.shared_libgcc.build PROPERTIES
                     FIXTURES_SETUP toolchain_shared_libgcc TIMEOUT 900 PROCESSORS 2)
add_test(NAME toolchain.shared_libgcc.runtime_beside
         COMMAND ${CMAKE_COMMAND} -DCOMPILER=${BRACKLE_MINGW_GXX} -DMODULE=${built}/Brackle.osm
                 -DFOLDER=${built}/beside -P ${dir}/runtime_dlls.cmake)
add_test(NAME toolchain.shared_libgcc.shipped_beside_runtime
         COMMAND ${CMAKE_COMMAND} -DCOMPILER=${BRACKLE_MINGW_GXX} -DMODULE=${BRACKLE_WIN32_MODULE}
                 -DFOLDER=${built}/shipped-beside -P ${dir}/runtime_dlls.cmake)
set_tests_properties(toolchain.shared_libgcc.runtime_beside toolchain.shared_libgcc.shipped_beside_runtime
                     PROPERTIES FIXTURES_REQUIRED toolchain_shared_libgcc
                                FIXTURES_SETUP toolchain_shared_libgcc_beside TIMEOUT 60)
file(GLOB examples RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.json)
set(cases)
foreach(mission IN LISTS examples ITEMS tests/brackle_sim/shared-gcc-runtime.json)
  get_filename_component(name ${mission} NAME_WE)
  add_test(NAME toolchain.shared_libgcc.same_timeline.${name}
           COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:brackle-sim>
                   -DMISSION=${mission} -DSHIPPED=${BRACKLE_WIN32_MODULE} -DBUILT=${built}/beside/Brackle.osm
                   -P ${dir}/same_timeline.cmake
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  list(APPEND cases toolchain.shared_libgcc.same_timeline.${name})
endforeach()
add_test(NAME toolchain.shared_libgcc.shipped_with_the_real_runtime
         COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:brackle-sim>
                 -DMISSION=tests/brackle_sim/shared-gcc-runtime.json -DSHIPPED=${BRACKLE_WIN32_MODULE}
                 -DBUILT=${built}/shipped-beside/Brackle.osm -P ${dir}/same_timeline.cmake
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME toolchain.shared_libgcc.refused_without_its_runtime
         COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:brackle-sim>
                 -DMISSION=examples/difficulty-hard.json -DMODULE=${built}/Brackle.osm
                 "-DPARTS=the DLLs libwinpthread-1.dll and libgcc_s_dw2-1.dll (not beside the module either)|a player's game has no libwinpthread-1.dll and libgcc_s_dw2-1.dll: link them into the module statically"
                 -P ${dir}/refused.cmake
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(${cases} toolchain.shared_libgcc.shipped_with_the_real_runtime PROPERTIES
                     FIXTURES_REQUIRED "toolchain_shared_libgcc;toolchain_shared_libgcc_beside" TIMEOUT 60)
set_tests_properties(toolchain.shared_libgcc.refused_without_its_runtime PROPERTIES
                     FIXTURES_REQUIRED toolchain_shared_libgcc TIMEOUT 60)
