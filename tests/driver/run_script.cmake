# Runs a driver script and checks what came of it:
#   cmake -DPROGRAM=… -DSCENES=… -DSCRIPT=… -DSTATUS=N [-DSTDOUT_FILE=…] [-DSTDERR_TEXT=…] -P run_script.cmake
# STDOUT_FILE holds the exact expected answers; STDERR_TEXT must appear in the one line of standard error
# that a failing script leaves (a script that passes leaves none).
execute_process(COMMAND ${PROGRAM} ${SCENES} ${SCRIPT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstandard error:\n${err}")
endif()
if(DEFINED STDOUT_FILE)
  file(READ ${STDOUT_FILE} want)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "standard output differs from ${STDOUT_FILE}:\n${out}")
  endif()
endif()
if(DEFINED STDERR_TEXT)
  string(FIND "${err}" "${STDERR_TEXT}" at)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(at EQUAL -1 OR NOT lines EQUAL 1)
    message(FATAL_ERROR "standard error should be one line holding \"${STDERR_TEXT}\", it is:\n${err}")
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected standard error:\n${err}")
endif()
