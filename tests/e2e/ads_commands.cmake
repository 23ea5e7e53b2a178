cmake_minimum_required(VERSION 3.25)
# The ads commands through the binary: the dump carries the ad stage, close and finish with nothing
# on screen stop the script with status 3, a bad ads line exits 2 before anything runs.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/dump.script" "ads fill admob off\nads event applovin \"REWARDAPPROVEDINFO|10|coins\"\nwait 0.5\ndump\n")
execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/data" --script "${WORK}/dump.script"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the dump script exited ${rc}: ${err}")
endif()
string(JSON showing TYPE "${out}" ads showing)
string(JSON shown LENGTH "${out}" ads shown)
string(JSON requests GET "${out}" ads requests)
string(JSON adShowing GET "${out}" platform adShowing)
if(NOT showing STREQUAL "NULL" OR NOT shown EQUAL 0 OR NOT adShowing STREQUAL "OFF")
  message(FATAL_ERROR "expected nothing on screen yet: ${out}")
endif()
foreach(network admob chartboost applovin videonet)
  string(JSON count GET "${requests}" ${network})
endforeach()

foreach(verb close finish)
  file(WRITE "${WORK}/${verb}.script" "ads ${verb}\ndump\n")
  execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/data" --script "${WORK}/${verb}.script"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 3 OR NOT err MATCHES "no advertisement is on screen" OR NOT out STREQUAL "")
    message(FATAL_ERROR "ads ${verb} with nothing on screen should stop with 3, got ${rc}: ${err}")
  endif()
endforeach()

file(WRITE "${WORK}/bad.script" "dump\nads fill ironsource on\n")
execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/data" --script "${WORK}/bad.script"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "script line 2: ads fill: unknown network" OR NOT out STREQUAL "")
  message(FATAL_ERROR "a bad ads line should exit 2 before the run, got ${rc}: ${err}")
endif()
