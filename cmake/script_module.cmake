# brackle_add_script_module: a test module of one's own, for trying script
# classes in brackle-sim and unit-testing them, without touching the shipped
# Brackle.so / Brackle.osm.
#
#   brackle_add_script_module(<name>
#       SOURCES <file>...                 # your classes and a class table
#       [INCLUDE_DIRECTORIES <dir>...]    # searched before the project's own
#       [OUTPUT_NAME <file name>]         # default: <name>
#       [TESTS <file>...])                # GoogleTest unit tests of the classes
#
# Builds <name>.so (or <file name>.so) in the build folder: the module's framework and library
# (the objects Brackle.so is made of, all but its class table) with SOURCES,
# one of which defines the module's class table (module/class_table.cpp's
# two definitions; the guide shows one). A source already compiled into the
# module's objects (a file under script/ or lib/, which the build picks up
# by itself) is skipped, so listing it does no harm. The module exports
# ScriptModuleInit only and is built with the module's warnings as errors.
#
# TESTS makes <name>_tests, a small GoogleTest program of its own (quick to
# link: the unit-test loop builds only it) that loads <name>.so: its tests
# derive from ScriptTest (tests/support/script_fixture.h), which loads the
# module named by BRACKLE_SCRIPT_MODULE_PATH. ctest runs them.
#
# Native and linux32 builds only (a test module is a Linux library); in the
# win32 and web builds the function does nothing.
function(brackle_add_script_module name)
  cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "OUTPUT_NAME" "SOURCES;INCLUDE_DIRECTORIES;TESTS")
  if(NOT MODULE_OUTPUT_NAME)
    set(MODULE_OUTPUT_NAME ${name})
  endif()
  if(NOT COMMAND brackle_linux_module OR NOT TARGET brackle_module_objects)
    return()
  endif()
  if(MODULE_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "brackle_add_script_module(${name}): unknown arguments ${MODULE_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT MODULE_SOURCES)
    message(FATAL_ERROR "brackle_add_script_module(${name}): SOURCES is required (your classes and a class table)")
  endif()

  get_target_property(built_in brackle_module_objects SOURCES)
  set(sources "")
  foreach(source IN LISTS MODULE_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT path IN_LIST built_in)
      list(APPEND sources "${path}")
    endif()
  endforeach()

  add_library(${name} SHARED $<TARGET_OBJECTS:brackle_module_objects> ${sources})
  brackle_module_compile_options(${name})
  if(MODULE_INCLUDE_DIRECTORIES)
    target_include_directories(${name} BEFORE PRIVATE ${MODULE_INCLUDE_DIRECTORIES})
  endif()
  brackle_linux_module(${name})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${MODULE_OUTPUT_NAME})

  if(MODULE_TESTS AND TARGET brackle_sim AND TARGET GTest::gtest_main)
    add_executable(${name}_tests ${MODULE_TESTS})
    target_compile_options(${name}_tests PRIVATE -Wall -Wextra)
    target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name}_tests PRIVATE
                               BRACKLE_SCRIPT_MODULE_PATH="$<TARGET_FILE:${name}>"
                               BRACKLE_MODULE_PATH="$<TARGET_FILE:${name}>")
    target_link_libraries(${name}_tests PRIVATE brackle_sim_words brackle_sim GTest::gtest_main)
    add_dependencies(${name}_tests ${name})
    if(COMMAND brackle_register_gtests)
      brackle_register_gtests(${name}_tests)
    endif()
  endif()
endfunction()
