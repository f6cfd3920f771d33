# Damaged copies of the shipped Brackle.osm (linux32 only): each row makes
# one damage with pe_damage and expects brackle-sim to refuse the module
# with exit status 2 and one line naming the file and the reason, within
# the case's timeout, instead of crashing, hanging or loading it.
if(NOT DEFINED BRACKLE_WIN32_MODULE)
  return()
endif()

add_executable(brackle_pe_damage ${CMAKE_CURRENT_LIST_DIR}/pe_damage.cpp)
target_compile_options(brackle_pe_damage PRIVATE -Wall -Wextra)
target_link_libraries(brackle_pe_damage PRIVATE brackle_sim)

# brackle_sim_damaged(<kind> <reason>)
function(brackle_sim_damaged kind reason)
  set(damaged "${CMAKE_CURRENT_BINARY_DIR}/damaged/${kind}.osm")
  add_test(NAME brackle_sim.damaged.${kind}
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim> -DDAMAGE=$<TARGET_FILE:brackle_pe_damage>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DINPUT=${BRACKLE_WIN32_MODULE} -DKIND=${kind}
                   -DOUTPUT=${damaged} "-DEXPECT=brackle-sim: ${damaged}: cannot load the module: ${reason}"
                   -P ${CMAKE_CURRENT_LIST_DIR}/run_damaged_case.cmake
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(brackle_sim.damaged.${kind} PROPERTIES TIMEOUT 60)
endfunction()

# A module of 100 MB, nearly all of it a padded last section, runs the
# mission as the shipped one does: read once, at its size (the copy is
# removed after the run).
set(padded "${CMAKE_CURRENT_BINARY_DIR}/damaged/padded_100mb.osm")
add_test(NAME brackle_sim.padded_100mb
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:brackle-sim> -DDAMAGE=$<TARGET_FILE:brackle_pe_damage>
                 "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DINPUT=${BRACKLE_WIN32_MODULE} -DKIND=padded_100mb
                 -DOUTPUT=${padded} -DEXIT=0 -DREMOVE=ON
                 "-DEXPECT=Difficulty processed as 'Hard' (1)|ledger: balanced"
                 -P ${CMAKE_CURRENT_LIST_DIR}/run_damaged_case.cmake
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(brackle_sim.padded_100mb PROPERTIES TIMEOUT 60)

brackle_sim_damaged(entry_far_outside "the entry point lies outside the image (RVA 0x7fff0000)")
brackle_sim_damaged(export_far_outside "ScriptModuleInit lies outside the image (RVA 0x7fff0000)")
brackle_sim_damaged(export_in_data "ScriptModuleInit lies outside the image's executable sections")
brackle_sim_damaged(tls_directory_outside "malformed TLS directory (it lies outside the image at RVA 0x7fff0000)")
brackle_sim_damaged(tls_template_outside "malformed TLS directory (its data 0x00000100 to 0x00000110 lies outside the image)")
brackle_sim_damaged(tls_index_outside "malformed TLS directory (its index slot 0x00000020 lies outside the image's writable sections)")
brackle_sim_damaged(tls_callbacks_outside "malformed TLS directory (its callback list at 0xfffffff0 runs out of the image)")
brackle_sim_damaged(tls_end_256_before_start "malformed TLS directory (its data ends 256 bytes before it starts)")
brackle_sim_damaged(tls_end_4_before_start "malformed TLS directory (its data ends 4 bytes before it starts)")
brackle_sim_damaged(tls_zero_fill_256mb "malformed TLS directory (a block of ")
brackle_sim_damaged(reloc_below_image "a base relocation lies outside the image (at RVA 0xfffff")
brackle_sim_damaged(reloc_directory_size_fffffff0 "malformed base relocations (the table lies outside the image)")
brackle_sim_damaged(reloc_block_steps_back "malformed base relocations (a block of ")
brackle_sim_damaged(reloc_past_image_end "a base relocation lies outside the image")
brackle_sim_damaged(iat_at_fffffffc "malformed import table (the address table of KERNEL32.dll lies outside the image)")
brackle_sim_damaged(version_block_4gb "malformed version resource (a block of 4294967295 bytes that the file does not hold)")
brackle_sim_damaged(version_tree_loops "malformed version resource (its resource tree)")
brackle_sim_damaged(import_dll_renamed "it imports what the simulated Windows does not provide: the DLL KERNEL33.dll (not beside the module either), then KERNEL33.dll!")
brackle_sim_damaged(truncated_in_headers "truncated PE file (in the optional header)")
brackle_sim_damaged(truncated_in_sections "truncated PE file (section .text ends past the end of the file)")
