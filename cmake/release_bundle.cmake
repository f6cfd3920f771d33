# Packs the release bundle OUTPUT_DIR/Brackle-<version>.zip from a built
# Brackle.osm, the web build's brackle.html and the source tree. Everything
# sits under one folder, Brackle-<version>/, with the same relative paths as
# in the sources (so the guide's links to the examples keep working):
#   README.txt             start here: what goes into the game, the page, the guide
#                          (docs/bundle-readme.txt)
#   Brackle.osm            the module, the one file an engine loads
#   brackle.html           the note explainer and mission runner, one page
#   CHANGELOG.md           must have a section for <version>
#   docs/designers.md      the designer's guide
#   examples/*.json        the example missions
#   tools/brackle-sim/MISSION.md  the mission format the guide links to
#   licences/              notices of the libraries linked statically into
#                          Brackle.osm, as their Debian packages give them,
#                          and page-libraries.txt, the licences of the npm
#                          packages bundled into brackle.html (the web
#                          build writes it beside the page)
#   SHA256SUMS             of every other file ("sha256sum -c SHA256SUMS")
# The archive's time stamps are SOURCE_DATE_EPOCH when it is set
# (scripts/release.sh sets the commit's time), else the current time. The
# same files and time give the same bytes: members in a fixed order, fixed
# permissions, no directory entries, and none of the extra fields that
# record access and creation times (zip -X).
#
# Usage: cmake -DMODULE=<Brackle.osm> -DPAGE=<brackle.html> -DSOURCE_DIR=<checkout>
#              -DVERSION=<x.y.z> -DOUTPUT_DIR=<folder> [-DCHECK=ON] -P release_bundle.cmake
# CHECK=ON (the test release_bundle_contents) then lists the archive and
# fails unless it holds exactly the files above and every checksum matches,
# and packs it a second time, which must give the same bytes.
cmake_minimum_required(VERSION 3.25)
foreach(var MODULE PAGE SOURCE_DIR VERSION OUTPUT_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "release_bundle: -D${var}=... is required")
  endif()
endforeach()

# The test on a build without the web page (the web preset not built yet)
# says so and is skipped; scripts/test.sh builds the page first, and packing
# a release without it is an error below.
if(CHECK AND NOT EXISTS "${PAGE}")
  message(STATUS "release_bundle: skipped: ${PAGE} is not built (cmake --preset web && cmake --build --preset web)")
  return()
endif()

# The notices of what is linked statically into the DLL (see licences/README.txt
# below); Debian installs them with the cross compiler (scripts/install-deps.sh).
set(gcc_notice /usr/share/doc/gcc-mingw-w64-i686-posix/copyright)
set(mingw_notice /usr/share/doc/mingw-w64-i686-dev/copyright)

get_filename_component(page_dir "${PAGE}" DIRECTORY)
set(page_licences "${page_dir}/page-licences.txt")

set(missing "")
foreach(file "${MODULE}" "${page_licences}" "${SOURCE_DIR}/CHANGELOG.md" "${SOURCE_DIR}/tools/brackle-sim/MISSION.md"
             "${SOURCE_DIR}/docs/bundle-readme.txt" "${gcc_notice}" "${mingw_notice}")
  if(NOT EXISTS "${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(NOT EXISTS "${PAGE}")
  list(APPEND missing "${PAGE} (the web page: cmake --build --preset web)")
endif()
if(NOT EXISTS "${SOURCE_DIR}/docs/designers.md")
  list(APPEND missing "${SOURCE_DIR}/docs/designers.md (the designer's guide)")
endif()
file(GLOB examples RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/examples/*.json")
if(NOT examples)
  list(APPEND missing "${SOURCE_DIR}/examples/*.json (the example missions)")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "release_bundle: cannot pack Brackle-${VERSION}: missing\n  ${text}")
endif()

# A release says what it is: CHANGELOG.md has a "## [<version>]" section.
file(STRINGS "${SOURCE_DIR}/CHANGELOG.md" release_heading REGEX "^## \\[${VERSION}\\]")
if(NOT release_heading)
  message(FATAL_ERROR "release_bundle: CHANGELOG.md has no section \"## [${VERSION}]\": "
                      "describe the release there before packing it")
endif()

set(name Brackle-${VERSION})

# The Debian packages (with their versions) the libraries and notices come from.
function(debian_package package out)
  execute_process(COMMAND dpkg-query -W "-f=\${Version}" ${package}
                  OUTPUT_VARIABLE version ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND version)
    set(${out} "${package} ${version}" PARENT_SCOPE)
  else()
    set(${out} "${package}" PARENT_SCOPE)
  endif()
endfunction()
debian_package(gcc-mingw-w64-i686-posix gcc_package)
debian_package(g++-mingw-w64-i686-posix gxx_package)
debian_package(mingw-w64-i686-dev mingw_package)

# Every file's time in the archive (seconds since 1970, UTC).
string(TIMESTAMP epoch "%s" UTC)
find_program(ZIP_PROGRAM zip)
if(NOT ZIP_PROGRAM)
  message(FATAL_ERROR "release_bundle: the zip program is missing (Debian: zip; scripts/install-deps.sh)")
endif()

# Writes <dir>/Brackle-<version>.zip; <out_zip> receives its path.
function(pack_bundle dir out_zip)
  set(stage "${dir}/${name}")
  set(zip "${dir}/${name}.zip")
  file(REMOVE_RECURSE "${stage}")
  file(REMOVE "${zip}")
  file(MAKE_DIRECTORY "${stage}/licences")

  configure_file("${MODULE}" "${stage}/Brackle.osm" COPYONLY)
  configure_file("${PAGE}" "${stage}/brackle.html" COPYONLY)
  configure_file("${SOURCE_DIR}/docs/bundle-readme.txt" "${stage}/README.txt" COPYONLY)
  configure_file("${SOURCE_DIR}/CHANGELOG.md" "${stage}/CHANGELOG.md" COPYONLY)
  configure_file("${SOURCE_DIR}/docs/designers.md" "${stage}/docs/designers.md" COPYONLY)
  configure_file("${SOURCE_DIR}/tools/brackle-sim/MISSION.md" "${stage}/tools/brackle-sim/MISSION.md" COPYONLY)
  foreach(example IN LISTS examples)
    configure_file("${SOURCE_DIR}/${example}" "${stage}/${example}" COPYONLY)
  endforeach()
  configure_file("${gcc_notice}" "${stage}/licences/gcc-runtime-copyright.txt" COPYONLY)
  configure_file("${mingw_notice}" "${stage}/licences/mingw-w64-copyright.txt" COPYONLY)
  configure_file("${page_licences}" "${stage}/licences/page-libraries.txt" COPYONLY)
  file(WRITE "${stage}/licences/README.txt"
"Brackle.osm needs no other file: the libraries below are linked into it
(statically). Their notices, as the Debian packages that built it give them:

gcc-runtime-copyright.txt
  libgcc and libstdc++, the GCC runtime and the C++ standard library, from
  ${gcc_package} and
  ${gxx_package}.
  They are under the GNU GPL version 3 or later with the GCC Runtime Library
  Exception, which lets a program built with GCC carry them under terms of
  its own; the exception's full text is in this file (\"GCC RUNTIME LIBRARY
  EXCEPTION\").
  Debian's file: ${gcc_notice}

mingw-w64-copyright.txt
  The MinGW-w64 runtime (start-up code and C runtime support) and
  winpthreads (the threads library under libstdc++), from
  ${mingw_package}.
  winpthreads' notices are the paragraphs \"Files:
  mingw-w64-libraries/winpthreads/...\" (expat, BSD-3-clause, public
  domain); the runtime's are the others.
  Debian's file: ${mingw_notice}

page-libraries.txt
  brackle.html holds, besides Brackle's own code, the editor component
  (CodeMirror and the packages it uses, from npm): each package with its
  version and its licence text (MIT).
")

  # Checksums of every file, sorted, in the format of sha256sum.
  file(GLOB_RECURSE contents RELATIVE "${stage}" "${stage}/*")
  list(SORT contents)
  set(sums "")
  foreach(file IN LISTS contents)
    file(SHA256 "${stage}/${file}" hash)
    string(APPEND sums "${hash}  ${file}\n")
  endforeach()
  file(WRITE "${stage}/SHA256SUMS" "${sums}")
  list(APPEND contents SHA256SUMS)

  # The archive: files only, in a fixed order, each with the same time and
  # permissions; -X leaves out the extra fields (access and creation times,
  # owner), -D the folder entries. The times are written in UTC.
  set(members "")
  foreach(file IN LISTS contents)
    list(APPEND members "${name}/${file}")
    file(CHMOD "${stage}/${file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  execute_process(COMMAND touch -d "@${epoch}" -- ${members} WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "release_bundle: cannot set the files' time in ${stage}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -D -q "${zip}" ${members}
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "release_bundle: zip could not write ${zip}: ${err}")
  endif()
  file(REMOVE_RECURSE "${stage}")
  set(${out_zip} "${zip}" PARENT_SCOPE)
endfunction()

pack_bundle("${OUTPUT_DIR}" zip)
file(SHA256 "${zip}" zip_hash)
message(STATUS "release_bundle: wrote ${zip} (sha256 ${zip_hash})")

if(NOT CHECK)
  return()
endif()

# ------------------------------------------------------------ CHECK=ON
# The list the bundle must hold, written out here rather than taken from
# the packing above.
set(expected ${name}/README.txt ${name}/Brackle.osm ${name}/brackle.html
             ${name}/CHANGELOG.md ${name}/SHA256SUMS ${name}/docs/designers.md
             ${name}/tools/brackle-sim/MISSION.md
             ${name}/licences/README.txt ${name}/licences/gcc-runtime-copyright.txt
             ${name}/licences/mingw-w64-copyright.txt ${name}/licences/page-libraries.txt)
foreach(example IN LISTS examples)
  list(APPEND expected ${name}/${example})
endforeach()
list(SORT expected)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${zip}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "release_bundle: cannot list ${zip}: ${err}")
endif()
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" listed "${listing}")
list(SORT listed)
list(JOIN listed "\n  " listed_text)
message(STATUS "release_bundle: ${name}.zip holds:\n  ${listed_text}")

set(failures "")
foreach(file IN LISTS expected)
  if(NOT file IN_LIST listed)
    list(APPEND failures "missing: ${file}")
  endif()
endforeach()
foreach(file IN LISTS listed)
  if(NOT file IN_LIST expected)
    list(APPEND failures "not expected: ${file}")
  endif()
endforeach()

# Unpacked, every file matches its line in SHA256SUMS, and every file but
# SHA256SUMS has a line.
set(unpacked "${OUTPUT_DIR}/unpacked")
file(REMOVE_RECURSE "${unpacked}")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${zip}" WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${unpacked}/${name}/SHA256SUMS")
  list(APPEND failures "cannot unpack ${zip}")
else()
  file(STRINGS "${unpacked}/${name}/SHA256SUMS" sum_lines)
  set(summed "")
  foreach(line IN LISTS sum_lines)
    if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
      list(APPEND failures "SHA256SUMS: malformed line \"${line}\"")
      continue()
    endif()
    set(hash ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
    list(APPEND summed ${name}/${file})
    if(NOT EXISTS "${unpacked}/${name}/${file}")
      list(APPEND failures "SHA256SUMS names ${file}, which is not in the bundle")
    else()
      file(SHA256 "${unpacked}/${name}/${file}" actual)
      if(NOT actual STREQUAL hash)
        list(APPEND failures "SHA256SUMS: ${file} has sha256 ${actual}, the list says ${hash}")
      endif()
    endif()
  endforeach()
  foreach(file IN LISTS expected)
    if(NOT file STREQUAL "${name}/SHA256SUMS" AND NOT file IN_LIST summed)
      list(APPEND failures "SHA256SUMS has no line for ${file}")
    endif()
  endforeach()
  file(SHA256 "${MODULE}" module_hash)
  file(SHA256 "${unpacked}/${name}/Brackle.osm" bundled_hash)
  if(NOT module_hash STREQUAL bundled_hash)
    list(APPEND failures "the bundle's Brackle.osm is not ${MODULE}")
  endif()
endif()
file(REMOVE_RECURSE "${unpacked}")

# The same files packed again (the same time) give the same bytes.
pack_bundle("${OUTPUT_DIR}/again" zip_again)
file(SHA256 "${zip_again}" again_hash)
if(NOT again_hash STREQUAL zip_hash)
  list(APPEND failures "packed twice, the bundle differs (sha256 ${zip_hash}, then ${again_hash})")
endif()
file(REMOVE_RECURSE "${OUTPUT_DIR}/again")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "release_bundle: ${zip}:\n  ${text}")
endif()
message(STATUS "release_bundle: ${name}.zip holds the ${VERSION} release, checksums match")
