cmake_minimum_required(VERSION 3.25)
# One launch per data folder: while one launch sits in the menus, a second one on the same folder
# is refused with a line naming the folder and changes nothing (it would otherwise buy a vehicle
# that the first one's next save of the balance never pays for). A killed launch leaves the
# folder free for the next one.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(player "${WORK}/player")
set(HOME_WAIT "wait 2.2\n")

run_game(d NAME coins ARGS --data-dir "${player}" SCRIPT "set Coins 2500\nquit\n")

file(WRITE "${WORK}/first.script" "${HOME_WAIT}dump\nwait 86400\n")
file(WRITE "${WORK}/second.script"
  "${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Next\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\nquit\n")
execute_process(COMMAND sh "${SCRIPT}" "${GAME}" "${WORK}" TIMEOUT 240
                RESULT_VARIABLE rc OUTPUT_VARIABLE status ERROR_VARIABLE err)
string(STRIP "${status}" status)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "two launches: the script failed (${rc})\n${err}")
endif()
file(READ "${WORK}/second.err" second_err)
file(READ "${WORK}/second.out" second_out)
if(NOT status STREQUAL "2")
  message(FATAL_ERROR "the second launch ended with '${status}', expected 2\n${second_err}")
endif()
string(FIND "${second_err}" "stuntline: the data folder ${player} is in use by another launch of the game" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the second launch said nothing about the folder in use:\n${second_err}")
endif()
if(NOT second_out STREQUAL "")
  message(FATAL_ERROR "the refused launch ran its script:\n${second_out}")
endif()

# The first launch was killed: the folder is free again, and the purchase never happened.
run_game(d NAME after ARGS --data-dir "${player}" SCRIPT "dump\nquit\n")
list(GET d 0 after)
expect_pref("${after}" Coins 2500 "after the refused launch")
expect_pref("${after}" Vehicle1 NONE "after the refused launch")
string(FIND "${d_stderr}" "in use by another launch" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the launch after a killed one was refused:\n${d_stderr}")
endif()

# The case the lock is there for, had both run: the purchase is real when the launches take turns.
run_game(d NAME buy ARGS --data-dir "${player}" SCRIPT "${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Next\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\nquit\n")
list(GET d 0 bought)
expect_pref("${bought}" Vehicle1 1 "bought alone")
expect_pref("${bought}" Coins 500 "bought alone")
