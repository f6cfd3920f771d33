# The guide's third example (docs/writing-scripts.md, "A third example"):
# its class files, unit test and mission taken out of the page. The
# classes, with a class table of the page's two rows (plate_class_table.cpp),
# make the test module PlateExample: PlateExample.so and its unit-test
# program in the native and linux32 builds, PlateExample.osm in the win32
# build (the module's objects exactly as Brackle.osm has them), on which the
# linux32 build runs the page's mission too, through its DLL loader.
if(NOT TARGET brackle_module_objects)
  return()
endif()

set(BRACKLE_PLATE_OUT ${CMAKE_BINARY_DIR}/plate_example)
set(BRACKLE_PLATE_CLASSES ${BRACKLE_PLATE_OUT}/script/pressure_plate.cpp ${BRACKLE_PLATE_OUT}/script/messenger.cpp)
set(BRACKLE_PLATE_FILES ${BRACKLE_PLATE_CLASSES}
    ${BRACKLE_PLATE_OUT}/script/pressure_plate.h ${BRACKLE_PLATE_OUT}/script/messenger.h
    ${BRACKLE_PLATE_OUT}/tests/pressure_plate_test.cpp ${BRACKLE_PLATE_OUT}/pressure-plate.json)
brackle_guide_files(brackle_plate_example_files OUT ${BRACKLE_PLATE_OUT} FILES ${BRACKLE_PLATE_FILES}
  COMMENT "Taking the pressure-plate example out of docs/writing-scripts.md")
set(BRACKLE_PLATE_SOURCES ${BRACKLE_PLATE_CLASSES} ${CMAKE_CURRENT_LIST_DIR}/plate_class_table.cpp)

if(WIN32)
  brackle_add_probe_module(brackle_plate_example PlateExample ${BRACKLE_PLATE_SOURCES})
  target_include_directories(brackle_plate_example BEFORE PRIVATE ${BRACKLE_PLATE_OUT})
  add_dependencies(brackle_plate_example brackle_plate_example_files)
  return()
endif()

brackle_add_script_module(brackle_plate_example OUTPUT_NAME PlateExample
  SOURCES ${BRACKLE_PLATE_SOURCES}
  INCLUDE_DIRECTORIES ${BRACKLE_PLATE_OUT}
  TESTS ${BRACKLE_PLATE_OUT}/tests/pressure_plate_test.cpp)
if(NOT TARGET brackle_plate_example)
  return()
endif()
add_dependencies(brackle_plate_example brackle_plate_example_files)
if(TARGET brackle_plate_example_tests)
  add_dependencies(brackle_plate_example_tests brackle_plate_example_files)
endif()
# The rows the page prints for its second and third examples are the rows
# of the tables those test modules are built with.
add_test(NAME guide.class_rows_are_the_test_modules_rows
         COMMAND ${CMAKE_COMMAND} -DGUIDE=${PROJECT_SOURCE_DIR}/docs/writing-scripts.md
                 "-DTABLES=${CMAKE_CURRENT_LIST_DIR}/relay_class_table.cpp;${CMAKE_CURRENT_LIST_DIR}/plate_class_table.cpp"
                 -P ${CMAKE_CURRENT_LIST_DIR}/guide_rows_check.cmake)
if(NOT COMMAND brackle_sim_case)
  return()
endif()

# The mission: the plate counts at 1000 ms and fires (the messenger reads),
# counts again at 3000 ms without firing (record 20 follows its count: no
# second broadcast), and is up again at 5000 ms.
set(BRACKLE_PLATE_TIMELINE
    "clock: 1000 ms"
    "object 50     link 2 \"Contact\" to object 51 made by the mission"
    "object 50     message \"Stepped\" delivered to KRPressurePlate from object 51"
    "| 1 of 1 on the plate"
    "object 50       broadcast \"TurnOn\" along its \"ControlDevice\" links to object(s) 60"
    "object 60       message \"TurnOn\" delivered to KRMessenger from object 50"
    "on screen for 5000 ms, colour #00FF00:"
    "| The door is open."
    "clock: 3000 ms"
    "object 50     link 2 \"Contact\" to object 51 broken by the mission"
    "| 0 of 1 on the plate"
    "  20  object 50     KRPressurePlate answered \"Stepped\": result 0, no reply"
    "clock: 5000 ms"
    "object 50     message \"Timer\" delivered to KRPressurePlate with data \"ResetPlate\""
    "| Plate 50 is up again"
    "ledger: balanced")
brackle_sim_case(plate_example.mission EXIT 0
  ARGS ${BRACKLE_PLATE_OUT}/pressure-plate.json --module $<TARGET_FILE:brackle_plate_example>
  INORDER ${BRACKLE_PLATE_TIMELINE})
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(BRACKLE_WIN32_PLATE_EXAMPLE "${PROJECT_SOURCE_DIR}/build/win32/PlateExample.osm" CACHE FILEPATH
      "The win32 build's PlateExample.osm, run by the linux32 tests")
  brackle_sim_case(osm.plate_example.mission EXIT 0
    ARGS ${BRACKLE_PLATE_OUT}/pressure-plate.json --module ${BRACKLE_WIN32_PLATE_EXAMPLE}
    INORDER ${BRACKLE_PLATE_TIMELINE})
endif()
