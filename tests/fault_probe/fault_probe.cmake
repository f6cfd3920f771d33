# The test module FaultProbe: the module's objects, exactly those linked
# into Brackle.so and Brackle.osm, with a class table of one probe class
# (fault_probe.h) whose handlers make memory and reference mistakes. The
# win32 build makes FaultProbe.osm, which the linux32 build's brackle-sim
# runs through the PE loader; other builds make FaultProbe.so.
if(NOT TARGET brackle_module_objects)
  return()
endif()

brackle_add_probe_module(brackle_fault_probe FaultProbe ${CMAKE_CURRENT_LIST_DIR}/fault_probe.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/class_table.cpp)
if(WIN32 OR NOT COMMAND brackle_sim_case)
  return()
endif()
set(probe tests/fault_probe)

# A use after free in a handler, output to a pipe that also takes standard
# error: the delivery's lines, the handler's own among them, are written
# before the sanitizer's report ends the run.
if(BRACKLE_SANITIZERS MATCHES "address")
  foreach(form IN ITEMS text json)
    set(json_option "")
    set(handler_line "about to read a freed block")
    if(form STREQUAL "json")
      set(json_option --json)
      set(handler_line "\"kind\":\"monitor\",\"object\":0,\"text\":\"about to read a freed block")
    endif()
    brackle_sim_case(fault_probe.timeline_before_sanitizer_${form} EXIT 4 MERGED
      ARGS ${probe}/use-after-free.json ${json_option} --module $<TARGET_FILE:brackle_fault_probe>
      INORDER "message" "UseAfterFree" "${handler_line}" "ERROR: AddressSanitizer: heap-use-after-free")
  endforeach()
endif()
