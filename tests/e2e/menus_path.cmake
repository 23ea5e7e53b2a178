# The whole path as a new player walks it: first launch, the garage (too few coins, then
# enough), the level mode to a finished level 0 and back home, free drive, and the settings.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(HOME_WAIT "wait 2.2\n")

# First launch, through the garage to the level selection and into level 0.
run_game(d NAME first ARGS --data-dir "${WORK}/fresh" SCRIPT
  "${HOME_WAIT}dump\ntap MainMenu.Play\ntap MainMenu.SelectMode 1\nframes 2\ndump\ntap VehicleSelection.Next\nframes 1\ndump\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\ntap VehicleSelection.CloseNotEnoughCashPanel\ntap VehicleSelection.Previous\ntap VehicleSelection.Continue\nframes 30\ndump\ntap LevelSelection.SelectLevel 0\nwait 0.5\ndump\n")
list(GET d 0 home)
expect_scene("${home}" home "first launch")
expect_pref("${home}" Sound 1 "first launch")
expect_pref("${home}" Controls 0 "first launch")
expect_pref("${home}" Coins NONE "first launch")
expect_object("${home}" Canvas/mainPanel/coinsText text 0 "first launch balance")
string(JSON steering GET "${home}" platform steering)
string(JSON volume GET "${home}" platform listenerVolume)
if(NOT steering STREQUAL "buttons" OR NOT volume EQUAL 1)
  message(FATAL_ERROR "first launch: steering ${steering}, volume ${volume}")
endif()
list(GET d 1 garage)
expect_object("${garage}" Canvas/vehicleSelectionPanel active ON "mode 1 opens the garage")
expect_object("${garage}" Canvas/vehicleSelectionPanel/selectButton active ON "vehicle 0 is owned")
expect_object("${garage}" Canvas/vehicleSelectionPanel/buyButton active OFF "vehicle 0 is owned")
expect_pref("${garage}" Mode 1 "mode chosen")
list(GET d 2 second)
expect_object("${second}" Canvas/vehicleSelectionPanel/buyButton active ON "vehicle 1 is for sale")
expect_object("${second}" Canvas/vehicleSelectionPanel/buyButton/priceText text "Buy: 2000" "price")
list(GET d 3 poor)
expect_object("${poor}" Canvas/notEnoughCashPanel active ON "too few coins")
expect_pref("${poor}" Vehicle1 NONE "too few coins")
expect_pref("${poor}" Coins NONE "too few coins")
list(GET d 4 levels)
expect_object("${levels}" Canvas/levelSelectionPanel active ON "continue in the level mode")
expect_object("${levels}" Canvas/levelSelectionPanel/page0/level0 interactable ON "level 0 open")
expect_object("${levels}" Canvas/levelSelectionPanel/page0/level1 interactable OFF "level 1 locked")
expect_object("${levels}" Canvas/levelSelectionPanel/page0/level1/lock active ON "level 1 shows its lock")
list(GET d 5 game)
expect_scene("${game}" game "level chosen")
expect_pref("${game}" Mode 1 "level chosen")
expect_pref("${game}" CurrentLevel 0 "level chosen")
expect_pref("${game}" CurrentVehicle 0 "level chosen")

# A locked level cannot be tapped.
run_game(d NAME locked EXPECT_CODE 3 ARGS --data-dir "${WORK}/fresh" SCRIPT
  "${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Continue\nframes 2\ntap LevelSelection.SelectLevel 1\n")

# Enough coins: the key, the balance, the buttons.
run_game(d NAME buy ARGS --data-dir "${WORK}/rich" SCRIPT
  "set Coins 2500\n${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Next\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\n")
expect_pref("${d}" Vehicle1 1 "bought")
expect_pref("${d}" Coins 500 "bought")
expect_object("${d}" Canvas/vehicleSelectionPanel/coinsText text 500 "balance after buying")
expect_object("${d}" Canvas/vehicleSelectionPanel/selectButton active ON "bought")
expect_object("${d}" Canvas/vehicleSelectionPanel/buyButton active OFF "bought")

# Level 0 driven to the finish and back home: the new balance, level 1 open. The selection
# screens' interstitial is still up as the run begins; the run waits until it is closed.
run_game(d NAME finish ARGS --data-dir "${WORK}/run" SCRIPT
  "${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Continue\nframes 2\ntap LevelSelection.SelectLevel 0\nwait 1.5\nads close\nautopilot on\nwait 70\ndump\ntap GameManager.Home\nwait 1\ndump\ntap MainMenu.Play\ntap MainMenu.SelectMode 1\ntap VehicleSelection.Continue\nframes 30\ndump\n")
list(GET d 0 done)
expect_object("${done}" Canvas/missionCompletePanel active ON "level 0 finished")
list(GET d 1 back)
expect_scene("${back}" home "home after the run")
string(JSON coins GET "${back}" prefs Coins)
if(coins LESS 500)
  message(FATAL_ERROR "balance after a finished run is ${coins}")
endif()
expect_object("${back}" Canvas/mainPanel/coinsText text "${coins}" "the menu shows the new balance")
expect_pref("${back}" LevelsUnlocked 1 "level 1 opened")
list(GET d 2 again)
expect_object("${again}" Canvas/levelSelectionPanel/page0/level1 interactable ON "level 1 open now")

# Free drive from the garage.
run_game(d NAME free ARGS --data-dir "${WORK}/free" SCRIPT
  "${HOME_WAIT}tap MainMenu.Play\ntap MainMenu.SelectMode 0\ntap VehicleSelection.Continue\nwait 0.5\ndump\n")
expect_scene("${d}" game "free drive")
expect_pref("${d}" CurrentLevel 25 "free drive")
expect_pref("${d}" Mode 0 "free drive")
expect_object("${d}" Canvas/gameplayPanel/nitroBarFrame active OFF "free drive hides the nitro bar")

# Settings, stored and applied; kept for the next launch.
run_game(d NAME settings ARGS --data-dir "${WORK}/settings" SCRIPT
  "${HOME_WAIT}tap MainMenu.OpenSettings\nframes 1\ndump\ntap Settings.SetTiltControl\ntap Settings.SetLowQuality\ntap Settings.SetSound\nframes 1\ndump\n")
list(GET d 0 opened)
string(JSON quality GET "${opened}" platform quality)
if(NOT quality EQUAL 1)
  message(FATAL_ERROR "settings first shown: quality ${quality}, expected medium (1)")
endif()
expect_pref("${opened}" QualityLevel 2 "settings first shown")
list(GET d 1 changed)
expect_pref("${changed}" Controls 1 "tilt chosen")
expect_pref("${changed}" QualityLevel 1 "low chosen")
expect_pref("${changed}" Sound 0 "sound off")
string(JSON steering GET "${changed}" platform steering)
string(JSON quality GET "${changed}" platform quality)
string(JSON volume GET "${changed}" platform listenerVolume)
if(NOT steering STREQUAL "tilt" OR NOT quality EQUAL 0 OR NOT volume EQUAL 0)
  message(FATAL_ERROR "settings not applied: steering ${steering}, quality ${quality}, volume ${volume}")
endif()
expect_object("${changed}" Canvas/settingsPanel/tiltControlButton/tiltHover active ON "tilt mark")
expect_object("${changed}" Canvas/settingsPanel/buttonsControlButton/buttonsHover active OFF "buttons mark")
run_game(d NAME relaunch ARGS --data-dir "${WORK}/settings" SCRIPT "${HOME_WAIT}dump\n")
string(JSON volume GET "${d}" platform listenerVolume)
if(NOT volume EQUAL 0)
  message(FATAL_ERROR "sound off is not kept for the next launch (volume ${volume})")
endif()
