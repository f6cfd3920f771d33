# The project's warning set, in this one place: every target the project
# builds compiles with it (the module, the simulated host, the tools, the
# tests, the benchmarks, the fuzz targets, the web page), and a warning is
# an error. GoogleTest, built from its own source folder, keeps its own.
#
# brackle_apply_warnings() is called once, at the end of the top
# CMakeLists.txt, and gives the set to every target that compiles code and
# is defined in a folder of the project, so a target added later gets it
# without a line of its own.
set(BRACKLE_WARNING_FLAGS -Wall -Wextra -Werror)

# Gives BRACKLE_WARNING_FLAGS to the targets of `dir` and its subfolders.
# REQUIRES: called after every target is defined; dir inside the project.
function(brackle_apply_warnings_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${BRACKLE_WARNING_FLAGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdir}" NORMALIZE inside)
    if(inside)
      brackle_apply_warnings_in(${subdir})
    endif()
  endforeach()
endfunction()

function(brackle_apply_warnings)
  brackle_apply_warnings_in(${PROJECT_SOURCE_DIR})
endfunction()
