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

# brackle_fault_probe_case(<name> EXIT <status> ARGS <mission and options>... EXPECT <text>...):
# a brackle_sim_case on FaultProbe.so and, in the linux32 build, again on
# the win32 build's FaultProbe.osm (osm.<name>), through the PE loader.
function(brackle_fault_probe_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "EXIT" "ARGS;EXPECT")
  brackle_sim_case(${name} EXIT ${CASE_EXIT} ARGS ${CASE_ARGS} --module $<TARGET_FILE:brackle_fault_probe>
                   EXPECT ${CASE_EXPECT})
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(BRACKLE_WIN32_FAULT_PROBE "${PROJECT_SOURCE_DIR}/build/win32/FaultProbe.osm" CACHE FILEPATH
        "The win32 build's FaultProbe.osm, run by the linux32 tests")
    brackle_sim_case(osm.${name} EXIT ${CASE_EXIT} ARGS ${CASE_ARGS} --module ${BRACKLE_WIN32_FAULT_PROBE}
                     EXPECT ${CASE_EXPECT})
  endif()
endfunction()

# Calls through a host service and a link query after the module gave back
# its last reference to each: reported where they happen and in the
# ledger, with where the reference went back, and refused (exit status 1).
brackle_fault_probe_case(fault_probe.calls_after_release EXIT 1 ARGS ${probe}/after-release.json
  EXPECT "object 40       IQuestSrv::Get called after the module released its last reference to it (released during \"ServiceAfterRelease\" to object 40): the host refused the call"
         "object 40       ILinkQuery::Done called after the module released its last reference to it (released during \"QueryAfterRelease\" to object 40): the host refused the call"
         "ledger: NOT balanced:"
         "  IQuestSrv::Get called during \"ServiceAfterRelease\" to object 40 after the module released its last reference to it (released during \"ServiceAfterRelease\" to object 40); the host refused the call")

# A host text shown after the module freed it: the address sanitizer of the
# dev build stops the run at the read (exit status 4); in other builds the
# host allocator still keeps the freed block, so the host finds the text it
# is given in it, says where it came from and where it was freed, and
# refuses to show it (exit status 1), rather than showing whatever the
# memory holds by then.
if(BRACKLE_SANITIZERS MATCHES "address")
  brackle_fault_probe_case(fault_probe.text_after_free EXIT 4 ARGS ${probe}/text-after-free.json
    EXPECT "ERROR: AddressSanitizer: heap-use-after-free")
else()
  brackle_fault_probe_case(fault_probe.text_after_free EXIT 1 ARGS ${probe}/text-after-free.json
    EXPECT "object 40       IDarkUISrv::TextMessage given a text the module had freed (it came from IDataSrv::GetString during \"TextAfterFree\" to object 40 and was freed during \"TextAfterFree\" to object 40): the host refused the call"
           "  IDarkUISrv::TextMessage given a text during \"TextAfterFree\" to object 40 that the module had freed (the text came from IDataSrv::GetString during \"TextAfterFree\" to object 40 and was freed during \"TextAfterFree\" to object 40); the host refused the call")
endif()
