cmake_minimum_required(VERSION 3.25)
# One player's folder, one launch's values. While one launch sits in the menus, a second one on
# the same folder is refused with a line naming the folder and changes nothing (it would otherwise
# buy a vehicle that the first one's next save of the balance never pays for); a killed launch
# leaves the folder free for the next one. Another player's log copied beside this player's
# database is moved aside with an error line, and this player's values are kept.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(HOME_WAIT "wait 2.2\n")
set(BUY "${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Next\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\nquit\n")
file(WRITE "${WORK}/menus.script" "${HOME_WAIT}dump\nwait 86400\n")

# while_running(<status-var> DATA <folder> COMMAND <command...>): COMMAND's status, run while a
# launch on <folder> sits in the menus; that launch is then killed.
function(while_running out)
  cmake_parse_arguments(W "" "DATA" "COMMAND" ${ARGN})
  execute_process(COMMAND sh "${SCRIPT}" "${GAME}" "${W_DATA}" "${WORK}/menus.script" "${WORK}" ${W_COMMAND}
                  TIMEOUT 240 RESULT_VARIABLE rc OUTPUT_VARIABLE status ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "while a launch runs on ${W_DATA}: the script failed (${rc})\n${err}")
  endif()
  string(STRIP "${status}" status)
  set(${out} "${status}" PARENT_SCOPE)
endfunction()

# ---- a second launch on a folder in use ----------------------------------------------------------
set(player "${WORK}/player")
run_game(d NAME coins ARGS --data-dir "${player}" SCRIPT "set Coins 2500\nquit\n")
file(WRITE "${WORK}/buy.script" "${BUY}")
while_running(status DATA "${player}"
  COMMAND sh -c "exec \"$0\" --headless --data-dir \"$1\" --script \"$2\" >\"$3/second.out\" 2>\"$3/second.err\""
          "${GAME}" "${player}" "${WORK}/buy.script" "${WORK}")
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
# Launches that take turns: the purchase is paid.
run_game(d NAME buy ARGS --data-dir "${player}" SCRIPT "${BUY}")
list(GET d 0 bought)
expect_pref("${bought}" Vehicle1 1 "bought alone")
expect_pref("${bought}" Coins 500 "bought alone")

# ---- another player's log copied beside this player's database -----------------------------------
set(mine "${WORK}/mine")
set(theirs "${WORK}/theirs")
run_game(d NAME mine ARGS --data-dir "${mine}" SCRIPT "set Coins 2500\nset LevelsUnlocked 3\nquit\n")
run_game(d NAME theirs ARGS --data-dir "${theirs}" SCRIPT "set Coins 10\nquit\n")
file(WRITE "${WORK}/theirs.script" "set Coins 99999\nset Vehicle4 1\n${HOME_WAIT}dump\nwait 86400\n")
file(COPY_FILE "${WORK}/theirs.script" "${WORK}/menus.script")
while_running(status DATA "${theirs}" COMMAND cp "${theirs}/player.db-wal" "${mine}/player.db-wal")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the other player's log could not be copied (${status})")
endif()
run_game(d NAME adopted ARGS --data-dir "${mine}" SCRIPT "dump\nquit\n")
list(GET d 0 kept)
expect_pref("${kept}" Coins 2500 "beside another player's log")
expect_pref("${kept}" LevelsUnlocked 3 "beside another player's log")
expect_pref("${kept}" Vehicle4 NONE "beside another player's log")
string(REGEX MATCH "player data file [^\n]*/mine/player.db is damaged \\(its log player.db-wal belongs to another database\\); moved the log to [^\n]*/mine/player.db.damaged-[0-9]+-wal" said "${d_stderr}")
if(NOT said)
  message(FATAL_ERROR "no line about the other player's log:\n${d_stderr}")
endif()
# The other player's own log, left by the kill, is still theirs.
run_game(d NAME theirs_again ARGS --data-dir "${theirs}" SCRIPT "dump\nquit\n")
list(GET d 0 back)
expect_pref("${back}" Coins 99999 "the other player after the kill")
string(FIND "${d_stderr}" "[error]" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the other player's own log was refused:\n${d_stderr}")
endif()
