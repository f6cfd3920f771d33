# The test module LinkProbe: the module's objects, exactly those linked into
# Brackle.so and Brackle.osm, with a class table of one probe class
# (link_probe.h) that sends along ControlDevice links and counts the links
# of the flavor its note names. The win32 build makes LinkProbe.osm, which
# the linux32 build's brackle-sim runs through the PE loader; other builds
# make LinkProbe.so beside brackle-sim. The missions (tests/brackle_sim/
# flavors-*.json) run on both.
if(NOT TARGET brackle_module_objects)
  return()
endif()

set(BRACKLE_LINK_PROBE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/class_table.cpp)
brackle_add_probe_module(brackle_link_probe LinkProbe ${BRACKLE_LINK_PROBE_SOURCES})
if(WIN32)
  return()
endif()
if(NOT COMMAND brackle_sim_case)
  return()
endif()

# brackle_link_probe_case(<name> ARGS <mission and options>... EXPECT <text>... [ABSENT <text>...]
#                         [INORDER <text>...]):
# a brackle_sim_case on LinkProbe.so and, in the linux32 build, again on
# the win32 build's LinkProbe.osm (osm.<name>).
function(brackle_link_probe_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "" "ARGS;EXPECT;ABSENT;INORDER")
  brackle_sim_case(${name} EXIT 0 ARGS ${CASE_ARGS} --module $<TARGET_FILE:brackle_link_probe>
                   EXPECT ${CASE_EXPECT} ABSENT ${CASE_ABSENT} INORDER ${CASE_INORDER})
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(BRACKLE_WIN32_LINK_PROBE "${PROJECT_SOURCE_DIR}/build/win32/LinkProbe.osm" CACHE FILEPATH
        "The win32 build's LinkProbe.osm, run by the linux32 tests")
    brackle_sim_case(osm.${name} EXIT 0 ARGS ${CASE_ARGS} --module ${BRACKLE_WIN32_LINK_PROBE}
                     EXPECT ${CASE_EXPECT} ABSENT ${CASE_ABSENT} INORDER ${CASE_INORDER})
  endif()
endfunction()

set(probe tests/link_probe)
brackle_link_probe_case(link_probe.control_device_without_flavors ARGS ${probe}/control-device.json
  EXPECT "broadcast \"TurnOn\" along its \"ControlDevice\" links to object(s) 21"
         "object 21       KRLinkProbe answered \"TurnOn\": result 0, reply \"on\""
  ABSENT "object 22       message \"TurnOn\"" "to object(s) 21, 22" "(no sign that a handler took it")
brackle_link_probe_case(link_probe.no_control_device_link ARGS ${probe}/no-control-device.json
  EXPECT "broadcast \"TurnOn\" along its \"ControlDevice\" links: no link, no receiver"
  ABSENT "object 22       message \"TurnOn\"" "is not a flavor of this mission")
brackle_link_probe_case(link_probe.misspelt_flavor ARGS ${probe}/misspelt-flavor.json
  EXPECT "object 30       flavor \"LockButtn\" is not a flavor of this mission: the module's link helper gave no links for it (KRLinkDests and its kin refuse a name that is no flavor, where the host's answer 0 would mean every flavor)"
         "object 30     KRLinkProbe answered \"Count\": result 0, reply 0"
         "object 31     KRLinkProbe answered \"Count\": result 0, reply 1"
  ABSENT "flavor \"LockButton\" is not" "takes as every flavor")
brackle_link_probe_case(link_probe.message_no_handler_took ARGS ${probe}/misspelt-message.json
  EXPECT "KRLinkProbe answered \"TurnOm\": result 1, no reply (no sign that a handler took it: it asked nothing of the host)"
         "KRLinkProbe answered \"TurnOn\": result 0, reply \"on\"")
# A mission that moves: links made and broken at their times, in time order.
brackle_link_probe_case(link_probe.plate_moves ARGS ${probe}/plate-moves.json
  INORDER "object 30     KRLinkProbe answered \"Count\": result 0, reply 0"
          "clock: 1000 ms"
          "object 30     link 1 \"Contact\" to object 31 with data \"on\" made by the mission"
          "object 30     message \"Count\" delivered to KRLinkProbe from object 31"
          "object 30     KRLinkProbe answered \"Count\": result 0, reply 1"
          "clock: 3000 ms"
          "object 30     link 1 \"Contact\" to object 31 with data \"on\" broken by the mission"
          "object 30     KRLinkProbe answered \"Count\": result 0, reply 0"
          "object 30     no \"Contact\" link to object 31 to break: the mission's link event found none"
          "clock: 5000 ms"
          "object 30     message \"Timer\" delivered to KRLinkProbe with data \"Reset\", absent, 2"
          "links changed: none")
brackle_link_probe_case(link_probe.plate_moves_json ARGS ${probe}/plate-moves.json --json
  INORDER "{\"seq\":1,\"kind\":\"create\",\"object\":30,\"text\":\"KRLinkProbe\",\"args\":[],\"timeMs\":0,\"colour\":0,\"value\":1,\"depth\":0,\"atMs\":0,"
          "\"kind\":\"clock\",\"object\":0,\"text\":\"\",\"args\":[],\"timeMs\":0,\"colour\":0,\"value\":1000,\"depth\":0,\"atMs\":1000,"
          "\"kind\":\"link-made\",\"object\":30,\"text\":\"Contact\",\"args\":[\"31\",\"\\\"on\\\"\"],\"timeMs\":0,\"colour\":0,\"value\":1,\"depth\":0,\"atMs\":1000,"
          "\"kind\":\"link-broken\",\"object\":30,\"text\":\"Contact\",\"args\":[\"31\",\"\\\"on\\\"\"],\"timeMs\":0,\"colour\":0,\"value\":1,\"depth\":0,\"atMs\":3000,"
          "\"kind\":\"message\",\"object\":30,\"text\":\"Timer\",\"args\":[\"KRLinkProbe\",\"\",\"\\\"Reset\\\"\",\"\",\"2\"],\"timeMs\":0,\"colour\":0,\"value\":0,\"depth\":0,\"atMs\":5000,")
