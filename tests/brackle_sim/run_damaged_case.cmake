# Makes one damaged copy of a module and runs brackle-sim on it.
# Usage: cmake -DTOOL=<brackle-sim> -DDAMAGE=<pe_damage> [-DEMULATOR=<qemu>] -DINPUT=<module>
#              -DKIND=<damage> -DOUTPUT=<copy> -DEXPECT=<text> [-DEXIT=<status>] [-DREMOVE=ON]
#              -P run_damaged_case.cmake
# Expects exit status EXIT (2 unless given) and EXPECT in the output (see
# run_case.cmake); REMOVE deletes the copy after a run that passed.
cmake_minimum_required(VERSION 3.25)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND ${EMULATOR} ${DAMAGE} ${INPUT} ${KIND} ${OUTPUT} RESULT_VARIABLE made ERROR_VARIABLE why)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "pe_damage ${KIND}: ${why}")
endif()
set(ARGS "examples/difficulty-hard.json|--module|${OUTPUT}")
if(NOT DEFINED EXIT)
  set(EXIT 2)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
if(REMOVE)
  file(REMOVE "${OUTPUT}")
endif()
