cmake_minimum_required(VERSION 3.25)
# The wasm build of the game, run headless under node, against this build: the same script on a
# fresh data folder must print the same dumps in both, the data folder's path aside.
#   menus    the menus as a new player walks them: the mode panel, the garage (too few coins), the
#            level selection and level 0's start
#   level    level 0 driven to its end by the autopilot, and home behind the end-of-run interstitial
#   ads      the ad test scenes: both menu placements and the game-play scene's panels, whose
#            connectivity check pings the probe address first
# Inputs: GAME (this build's binary), NODE, WEB_GAME (build-web's stuntline_node.js), WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(NOT EXISTS "${WEB_GAME}")
  message(STATUS "node parity: no web build at ${WEB_GAME} (configure and build the preset web first)")
  return()
endif()

set(menus "wait 2.2\ndump\ntap MainMenu.Play\ntap MainMenu.SelectMode 1\nframes 2\ndump\n"
          "tap VehicleSelection.Next\nframes 1\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\n"
          "tap VehicleSelection.CloseNotEnoughCashPanel\ntap VehicleSelection.Previous\n"
          "tap VehicleSelection.Continue\nframes 30\ndump\ntap LevelSelection.SelectLevel 0\nwait 0.5\ndump\n")
set(level "wait 70\ndump\ntap GameManager.Home\nframes 4\ndump\nads close\nwait 3\ndump\n")
set(ads "wait 3\ntap AdsTest_Vosk.BtnMainMenu\nwait 1.5\ndump\ntap AdsTest_Vosk.BtnSelection\nwait 1.5\ndump\n"
        "ads close\nwait 3\ntap AdsTest_Vosk.BtnGamePlay\nwait 1\ntap GamePlayTest_Yarb.btnPause\nwait 1.5\ndump\n"
        "ads close\nwait 3\ntap GamePlayTest_Yarb.btnBack\ntap GamePlayTest_Yarb.btnGameOver\nwait 1.5\ndump\n"
        "ads close\nwait 3\ntap GamePlayTest_Yarb.btnBackMainMenu\nwait 2\ndump\n")

# Runs one side; the dumps it printed, with its data folder's path made neutral, go to <out>.
function(run_side out name side)
  set(folder "${WORK}/${name}_${side}")
  if(side STREQUAL "wasm")
    set(command "${NODE}" "${WEB_GAME}")
  else()
    set(command "${GAME}")
  endif()
  execute_process(COMMAND ${command} --headless ${ARGN} --data-dir "${folder}" --script "${WORK}/${name}.script"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE err TIMEOUT 600)
  file(WRITE "${WORK}/${name}_${side}.err" "${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} (${side}): exited ${rc}\n${err}")
  endif()
  string(REPLACE "${folder}" "<data>" printed "${printed}")
  if(printed STREQUAL "")
    message(FATAL_ERROR "${name} (${side}): printed no dumps\n${err}")
  endif()
  file(WRITE "${WORK}/${name}_${side}.out" "${printed}")
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

foreach(name menus level ads)
  string(CONCAT script ${${name}})
  file(WRITE "${WORK}/${name}.script" "${script}")
  set(args "")
  if(name STREQUAL "level")
    set(args --level 0 --vehicle 0 --autopilot)
  elseif(name STREQUAL "ads")
    set(args --scene AdsTest)
  endif()
  run_side(native ${name} native ${args})
  run_side(wasm ${name} wasm ${args})
  if(NOT native STREQUAL wasm)
    execute_process(COMMAND diff "${WORK}/${name}_native.out" "${WORK}/${name}_wasm.out" OUTPUT_VARIABLE difference)
    string(SUBSTRING "${difference}" 0 4000 difference)
    message(FATAL_ERROR "${name}: the wasm run's dumps differ from the native run's:\n${difference}")
  endif()
  message(STATUS "${name}: the same dumps natively and as wasm under node")
endforeach()
