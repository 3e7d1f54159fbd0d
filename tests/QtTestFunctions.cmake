# Writes the test functions a Qt Test program lists ("name()" a line) to OUTPUT, for
# CTest to run each as a test of its own. Run after the program is built:
#   cmake -D PROGRAM=<program> -D OUTPUT=<file> -P QtTestFunctions.cmake
execute_process(COMMAND ${PROGRAM} -functions
  OUTPUT_VARIABLE functions ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions: ${result}\n${errors}")
endif()
file(WRITE ${OUTPUT} "${functions}")
