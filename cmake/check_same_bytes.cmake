# Fails unless two files hold the same bytes. The build links Brackle.osm
# twice from the same sources (the second copy, twin/Brackle.osm, with its
# version resource compiled again): a deterministic build gives the same
# file both times (no time stamps, no paths of the build machine).
# Usage: cmake -DFIRST=<file> -DSECOND=<file> -P check_same_bytes.cmake
foreach(var FIRST SECOND)
  if(NOT ${var} OR NOT EXISTS "${${var}}")
    message(FATAL_ERROR "check_same_bytes: -D${var}=<existing file> is required (got \"${${var}}\")")
  endif()
endforeach()

file(SHA256 "${FIRST}" first_hash)
file(SHA256 "${SECOND}" second_hash)
if(NOT first_hash STREQUAL second_hash)
  file(SIZE "${FIRST}" first_size)
  file(SIZE "${SECOND}" second_size)
  # Where they part: the first differing 16-byte row, as hex.
  set(at "")
  if(first_size EQUAL second_size)
    file(READ "${FIRST}" first_hex HEX)
    file(READ "${SECOND}" second_hex HEX)
    string(LENGTH "${first_hex}" length)
    foreach(offset RANGE 0 ${length} 32)
      string(SUBSTRING "${first_hex}" ${offset} 32 a)
      string(SUBSTRING "${second_hex}" ${offset} 32 b)
      if(NOT a STREQUAL b)
        math(EXPR byte "${offset} / 2" OUTPUT_FORMAT HEXADECIMAL)
        set(at "; first difference in the 16 bytes at ${byte}:\n  ${a}\n  ${b}")
        break()
      endif()
    endforeach()
  endif()
  message(FATAL_ERROR "check_same_bytes: two builds of the same sources differ:\n"
                      "  ${FIRST} (${first_size} bytes, sha256 ${first_hash})\n"
                      "  ${SECOND} (${second_size} bytes, sha256 ${second_hash})${at}")
endif()
message(STATUS "check_same_bytes: ${FIRST} and ${SECOND} are identical (sha256 ${first_hash})")
