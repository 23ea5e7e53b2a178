cmake_minimum_required(VERSION 3.25)
# The README's headless demo, as the first command runs it on a machine without a display: it
# plays through the menus and level 0 and exits 0, having finished the level and gone home.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/data" --script "${DATA}/demo.script"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo exited ${rc}: ${err}")
endif()
if(NOT err MATCHES "level 0 finished with [0-9]+ s left")
  message(FATAL_ERROR "the demo did not finish level 0: ${err}")
endif()
if(NOT err MATCHES "level 0 finished[^\n]*\n.*scene \"home\" loaded")
  message(FATAL_ERROR "the demo did not go home after the run: ${err}")
endif()
