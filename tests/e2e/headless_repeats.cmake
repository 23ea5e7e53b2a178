cmake_minimum_required(VERSION 3.25)
# A headless run is a pure function of the binary, the settings, the data folder and the script:
# each script below runs RUNS times side by side, each on a fresh data folder, and every run must
# print the same bytes, dumps and log alike, the data folder's path aside. The runs load the
# machine themselves; what another thread finishes (the AdMob callback thread, a background write,
# an icon decode, a ping) must still land in the frame it is due in.
#   menus     the main menu, the mode panel and the garage with their interstitials, one closed,
#             and the next main-menu visit's
#   ad_test   the ad test scenes: both menu placements, then the game-play scene's pause, game-over
#             and success panels with their end-of-run placements, and back to the menu
#   promo     the promo window's pick and its store link, the more-apps page, the native ad
#   run_end   a level driven to its end by the autopilot, left for the menu behind the end-of-run
#             interstitial, which is closed for the next main-menu visit's
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(NOT DEFINED RUNS)
  set(RUNS 10)
endif()

set(menus "wait 3\ndump\ntap MainMenu.Play\nwait 1.5\ndump\ntap MainMenu.SelectMode 0\nwait 1.5\ndump\n"
          "ads close\nwait 3\ntap VehicleSelection.Back\ntap MainMenu.BackFromModeSelection\nwait 1.5\ndump\n"
          "ads close\nframes 1\ndump\n")
set(ad_test "wait 3\ntap AdsTest_Vosk.BtnMainMenu\nwait 1.5\ndump\ntap AdsTest_Vosk.BtnSelection\nwait 1.5\ndump\n"
            "ads close\nwait 3\ntap AdsTest_Vosk.BtnMainMenu\nwait 1.5\ndump\nads close\nwait 3\n"
            "tap AdsTest_Vosk.BtnGamePlay\nwait 1\ntap GamePlayTest_Yarb.btnPause\nwait 1.5\ndump\nads close\nwait 3\n"
            "tap GamePlayTest_Yarb.btnBack\ntap GamePlayTest_Yarb.btnGameOver\nwait 1.5\ndump\nads close\nwait 3\n"
            "tap GamePlayTest_Yarb.btnBack\ntap GamePlayTest_Yarb.btnGameSuccess\nwait 1.5\ndump\nads close\nwait 3\n"
            "tap GamePlayTest_Yarb.btnBackMainMenu\nwait 2\ndump\n")
set(promo "wait 4.1\ndump\ntap SelfCrossPromotionHandler.OpenStore\nframes 1\ntap MoreAppsPage.Open\nframes 2\n"
          "dump\ntap MainMenu.Play\nframes 2\ntap NativeAdsHandler.OpenStore\nframes 1\ndump\n")

set(run_end "wait 70\ndump\ntap GameManager.Home\nframes 4\ndump\nads close\nwait 3\ndump\n")

foreach(name menus ad_test promo run_end)
  string(CONCAT script ${${name}})
  file(WRITE "${WORK}/${name}.script" "${script}")
  set(args "")
  if(name STREQUAL "ad_test")
    set(args "--scene AdsTest")
  elseif(name STREQUAL "run_end")
    set(args "--level 0 --vehicle 0 --autopilot")
  endif()
  # Every run of the script at once, so that they load the machine and each other.
  set(launch "")
  foreach(i RANGE 1 ${RUNS})
    string(APPEND launch "(\"${GAME}\" --headless ${args} --data-dir \"${WORK}/${name}_${i}\" "
                         "--script \"${WORK}/${name}.script\" >\"${WORK}/${name}_${i}.out\" "
                         "2>\"${WORK}/${name}_${i}.err\"; echo $? >\"${WORK}/${name}_${i}.rc\") &\n")
  endforeach()
  execute_process(COMMAND sh -c "${launch}wait" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the runs could not be started (${rc})")
  endif()

  foreach(i RANGE 1 ${RUNS})
    file(READ "${WORK}/${name}_${i}.rc" code)
    string(STRIP "${code}" code)
    if(NOT code EQUAL 0)
      file(READ "${WORK}/${name}_${i}.err" err)
      message(FATAL_ERROR "${name}, run ${i}: exited ${code}\n${err}")
    endif()
    set(printed "")
    foreach(stream out err)
      file(READ "${WORK}/${name}_${i}.${stream}" text)
      string(REPLACE "${WORK}/${name}_${i}" "<data>" text "${text}")
      string(APPEND printed "---- ${stream}\n${text}")
    endforeach()
    if(i EQUAL 1)
      set(first "${printed}")
      file(WRITE "${WORK}/${name}_first.txt" "${first}")
      # The script must have reached its end and shown what it is about.
      string(REGEX MATCHALL "\n{\"" dumps "${printed}")
      list(LENGTH dumps n)
      if(n LESS 3)
        message(FATAL_ERROR "${name}: only ${n} dumps\n${printed}")
      endif()
    elseif(NOT printed STREQUAL first)
      file(WRITE "${WORK}/${name}_${i}.txt" "${printed}")
      execute_process(COMMAND diff "${WORK}/${name}_first.txt" "${WORK}/${name}_${i}.txt" OUTPUT_VARIABLE difference)
      message(FATAL_ERROR "${name}: run ${i} printed other bytes than run 1\n${difference}")
    endif()
  endforeach()
  message(STATUS "${name}: ${RUNS} runs, the same bytes")
endforeach()

# What the scripts are about actually happened (a run that shows nothing repeats trivially).
file(READ "${WORK}/menus_first.txt" menus_out)
file(READ "${WORK}/ad_test_first.txt" ad_test_out)
file(READ "${WORK}/promo_first.txt" promo_out)
file(READ "${WORK}/run_end_first.txt" run_end_out)
expect_printed(run_end "\"placement\":\"GameEnd\"" menus "HandleInterstitialClosed event received" menus "\"placement\":\"MainMenu\""
              ad_test "\"placement\":\"GameEnd\"" ad_test "\"placement\":\"Pause\""
              promo "PromoWindow")
