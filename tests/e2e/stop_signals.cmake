cmake_minimum_required(VERSION 3.25)
# A hung game still stops: the first SIGTERM or SIGINT says it is stopping, a second one of either
# ends the process at once, with the status of that signal.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

foreach(pair "TERM;TERM;143" "INT;INT;130" "TERM;INT;130" "INT;TERM;143")
  list(GET pair 0 first)
  list(GET pair 1 second)
  list(GET pair 2 expected)
  execute_process(COMMAND sh "${SCRIPT}" "${GAME}" "${WORK}" ${first} ${second}
                  TIMEOUT 240 RESULT_VARIABLE rc OUTPUT_VARIABLE status ERROR_VARIABLE err)
  string(STRIP "${status}" status)
  file(READ "${WORK}/stderr.txt" said)
  if(NOT rc EQUAL 0 OR NOT status STREQUAL "${expected}")
    message(FATAL_ERROR "SIG${first} then SIG${second}: ended with '${status}' (${rc}), expected ${expected}\n${err}\n${said}")
  endif()
endforeach()
