# Makes one damaged copy of a module and runs brackle-sim on it.
# Usage: cmake -DTOOL=<brackle-sim> -DDAMAGE=<pe_damage> [-DEMULATOR=<qemu>] -DINPUT=<module>
#              -DKIND=<damage> -DOUTPUT=<copy> -DEXPECT=<text> -P run_damaged_case.cmake
# Expects exit status 2 and EXPECT in the output (see run_case.cmake).
cmake_minimum_required(VERSION 3.25)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND ${EMULATOR} ${DAMAGE} ${INPUT} ${KIND} ${OUTPUT} RESULT_VARIABLE made ERROR_VARIABLE why)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "pe_damage ${KIND}: ${why}")
endif()
set(ARGS "examples/difficulty-hard.json|--module|${OUTPUT}")
set(EXIT 2)
include(${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
