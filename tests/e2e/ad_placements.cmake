cmake_minimum_required(VERSION 3.25)
# What a player meets of the advertising wing, through the binary with the shipped settings (and
# copies of them changed where a case needs it): the first and the next main-menu visit, one
# selection interstitial on a trip to a run in either mode, the end of a run with AdMob ready and
# with nothing ready anywhere, a remote document read at the next launch, both coin packs, a reward
# while no coin-pack panel is open, a pause left before its answer, the next run behind the
# end-of-run interstitial, and a launch without advertisements.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# expect_json(<dump> <value> <what> <path...>): the member at the path reads <value> (NULL: is null).
function(expect_json dump value what)
  if(value STREQUAL "NULL")
    string(JSON v ERROR_VARIABLE err TYPE "${dump}" ${ARGN})
  else()
    string(JSON v ERROR_VARIABLE err GET "${dump}" ${ARGN})
  endif()
  if(err OR NOT "${v}" STREQUAL "${value}")
    message(FATAL_ERROR "${what}: ${ARGN} is '${v}' ${err}, expected '${value}'")
  endif()
endfunction()

# expect_length(<dump> <n> <what> <path...>): the array at the path has <n> entries.
function(expect_length dump n what)
  string(JSON v ERROR_VARIABLE err LENGTH "${dump}" ${ARGN})
  if(err OR NOT "${v}" STREQUAL "${n}")
    message(FATAL_ERROR "${what}: ${ARGN} has '${v}' entries ${err}, expected ${n}")
  endif()
endfunction()

# A copy of the shipped settings with `members` (pairs of a JSON path, dot-separated, and a JSON
# value) changed, written to <file>.
function(settings_copy file)
  file(READ "${DATA}/settings.json" doc)
  set(pairs ${ARGN})
  list(LENGTH pairs n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} path)
    list(GET pairs ${j} value)
    string(REPLACE "." ";" members "${path}")
    string(JSON doc SET "${doc}" ${members} "${value}")
  endforeach()
  file(WRITE "${file}" "${doc}")
endfunction()

# count_shown(<var> <dump> <placement>): how many advertisements the placement has shown so far.
function(count_shown out dump placement)
  string(JSON n LENGTH "${dump}" ads shown)
  set(count 0)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON p ERROR_VARIABLE err GET "${dump}" ads shown ${i} placement)
      if(NOT err AND p STREQUAL "${placement}")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# expect_shown(<dump> <n> <placement> <what>)
function(expect_shown dump n placement what)
  count_shown(c "${dump}" ${placement})
  if(NOT c EQUAL n)
    message(FATAL_ERROR "${what}: ${c} ${placement} advertisements shown, expected ${n}")
  endif()
endfunction()

# 1. The first main-menu visit shows nothing, nor does the mode panel; the garage in free drive
#    (the selection screen that leads into the run) and the next main-menu visit each show a test
#    interstitial.
#    Where no ICMP socket may be opened (an unprivileged machine) every probe has no reply: each
#    placement then asks AdMob directly, and the first main-menu visit shows it too, which the
#    player closes before going on.
run_game(d NAME probe ARGS --data-dir "${WORK}/probe" SCRIPT "wait 3\n")
set(no_ping FALSE)
set(close_first "")
if(d_stderr MATCHES "no ICMP socket may be opened")
  set(no_ping TRUE)
  set(close_first "ads close\nwait 3\n")
  message(STATUS "no ICMP socket here: the placements take the no-answer path")
endif()
# Past the connectivity check's time-out (1 s of game time): a placement has decided by then,
# whether the probe's reply came in time or not.
set(decided "1.5\n")
# Closing an interstitial has AdMob ask for the next one in the frame after the close (its close
# handler runs on the callback thread, its request comes through the main-thread queue): give the
# load its latency before the next placement asks.
set(close "ads close\nwait 3\n")
run_game(d NAME menus ARGS --data-dir "${WORK}/menus"
         SCRIPT "wait 3\ndump\n${close_first}tap MainMenu.Play\nwait ${decided}dump\ntap MainMenu.SelectMode 0\nwait ${decided}dump\n${close}tap VehicleSelection.Back\ntap MainMenu.BackFromModeSelection\nwait ${decided}dump\n")
list(GET d 0 first)
list(GET d 1 mode)
list(GET d 2 selection)
list(GET d 3 again)
expect_scene("${first}" home "first visit")
if(no_ping)
  expect_json("${first}" 0 "first visit, no answer" ads adsCount)
else()
  expect_length("${first}" 0 "first visit" ads shown)
  expect_json("${first}" 1 "first visit" ads adsCount)
endif()
expect_json("${mode}" NULL "mode panel" ads showing)
expect_json("${selection}" admob "selection" ads showing network)
expect_json("${selection}" interstitial "selection" ads showing format)
expect_json("${selection}" Selection "selection" ads showing placement)
expect_json("${again}" MainMenu "next visit" ads showing placement)
expect_json("${again}" ON "next visit" platform adShowing)
if(NOT no_ping)
  expect_length("${again}" 2 "next visit" ads shown)
endif()

#    One trip from the main menu to a run meets one selection interstitial in either mode, also
#    when it turns back a screen and comes forward again; the next trip meets one of its own.
set(free_trip "tap MainMenu.Play\ntap MainMenu.SelectMode 0\nwait ${decided}dump\n${close}tap VehicleSelection.Back\nwait ${decided}tap MainMenu.SelectMode 0\nwait ${decided}dump\n")
set(level_trip "tap MainMenu.Play\ntap MainMenu.SelectMode 1\nwait ${decided}dump\ntap VehicleSelection.Continue\nwait ${decided}dump\n${close}tap LevelSelection.Back\ntap VehicleSelection.Back\ntap MainMenu.SelectMode 1\nwait ${decided}tap VehicleSelection.Continue\nwait ${decided}dump\n")
run_game(d NAME free_trip ARGS --data-dir "${WORK}/free_trip"
         SCRIPT "wait 3\n${close_first}${free_trip}tap VehicleSelection.Continue\nwait ${decided}dump\n")
list(GET d 0 garage)
list(GET d 1 garage_again)
list(GET d 2 run)
expect_json("${garage}" Selection "free drive, the garage" ads showing placement)
expect_json("${garage_again}" NULL "free drive, the garage again" ads showing)
expect_scene("${run}" game "free drive")
expect_shown("${run}" 1 Selection "free drive trip")
run_game(d NAME level_trip ARGS --data-dir "${WORK}/level_trip"
         SCRIPT "wait 3\n${close_first}${level_trip}tap LevelSelection.SelectLevel 0\nwait 1\ndump\n")
list(GET d 0 garage)
list(GET d 1 levels)
list(GET d 2 levels_again)
list(GET d 3 run)
expect_json("${garage}" NULL "level mode, the garage" ads showing)
expect_json("${levels}" Selection "level mode, the level selection" ads showing placement)
expect_json("${levels_again}" NULL "level mode, the level selection again" ads showing)
expect_scene("${run}" game "level mode")
expect_shown("${run}" 1 Selection "level mode trip")
run_game(d NAME two_trips ARGS --data-dir "${WORK}/two_trips"
         SCRIPT "wait 3\n${close_first}${level_trip}tap LevelSelection.Back\ntap VehicleSelection.Back\ntap MainMenu.BackFromModeSelection\nwait ${decided}${close}${free_trip}")
list(GET d 3 second)
expect_json("${second}" Selection "the next trip" ads showing placement)
expect_shown("${second}" 2 Selection "two trips")

# 2. The end of a run, AdMob ready: its interstitial as the player leaves the finished run.
set(finish "wait 70\ntap GameManager.Home\nframes 4\ndump\n")
run_game(d NAME run_end ARGS --data-dir "${WORK}/run_end" --level 0 --vehicle 0 --autopilot SCRIPT "${finish}")
expect_json("${d}" admob "end of a run" ads showing network)
expect_json("${d}" GameEnd "end of a run" ads showing placement)
expect_json("${d}" 0 "end of a run" ads callers 0 count)
if(NOT no_ping) # the no-answer path skips the decision and its "AdsShow"
  expect_pref("${d}" AdsShow 1 "end of a run")
endif()

#    Nothing ready anywhere: every network asked, nothing shown, the caller's sequence run out.
settings_copy("${WORK}/empty.json" ads.admob.fill 0 ads.chartboost.fill 0 ads.applovin.fill 0 ads.videonet.fill 0)
run_game(d NAME run_end_empty ARGS --config "${WORK}/empty.json" --data-dir "${WORK}/run_end_empty" --level 0
         --vehicle 0 --autopilot SCRIPT "${finish}")
expect_json("${d}" NULL "nothing ready" ads showing)
expect_length("${d}" 0 "nothing ready" ads shown)
expect_json("${d}" adsCallerEnd "nothing ready" ads callers 0 path)
expect_json("${d}" 4 "nothing ready" ads callers 0 count)
if(NOT no_ping)
  expect_pref("${d}" AdsShow 1 "nothing ready")
endif()

# 3. A remote document is stored by one launch and read by the next.
file(WRITE "${WORK}/remote.json" "{\"AdPriority0\": 2, \"AdPriority1\": 1, \"CB_promotion\": true}")
settings_copy("${WORK}/remote_settings.json" remoteConfigUrl "\"file://remote.json\"")
foreach(launch 1 2)
  run_game(d NAME remote${launch} ARGS --config "${WORK}/remote_settings.json" --data-dir "${WORK}/remote"
           SCRIPT "wait 0.2\ndump\n")
  set(remote${launch} "${d}")
endforeach()
expect_json("${remote1}" "[ 0, 1, 2, 3, 4 ]" "first launch" ads priorities)
expect_json("${remote1}" OFF "first launch" ads cbPromotion)
expect_json("${remote2}" "[ 2, 1, 2, 3, 4 ]" "next launch" ads priorities)
expect_json("${remote2}" ON "next launch" ads cbPromotion)

# 4. The coin packs: 300 coins for one video, 1500 for every third.
set(watch "ads finish\nwait 0.6\n")
run_game(d NAME packs ARGS --data-dir "${WORK}/packs"
         SCRIPT "wait 3\n${close_first}tap MainMenu.OpenStore\ndump\ntap CoinPackPanel.RewardCoinPack1\ndump\n${watch}dump\ntap CoinPackPanel.RewardCoinPack2\n${watch}tap CoinPackPanel.RewardCoinPack2\n${watch}dump\ntap CoinPackPanel.RewardCoinPack2\n${watch}dump\n")
list(GET d 0 opened)
list(GET d 1 playing)
list(GET d 2 pack1)
list(GET d 3 pack2_two)
list(GET d 4 pack2_three)
expect_object("${opened}" Canvas/storePanel/coinsText text 0 "panel opened")
expect_object("${opened}" Canvas/storePanel/reward1Text text "0 / 1" "panel opened")
expect_object("${opened}" Canvas/storePanel/reward2Text text "0 / 3" "panel opened")
expect_json("${playing}" rewarded "pack 1" ads showing format)
expect_json("${playing}" videonet "pack 1" ads showing network)
expect_json("${playing}" NULL "pack 1, asked directly" ads showing placement)
expect_pref("${pack1}" Coins 300 "pack 1")
expect_object("${pack1}" Canvas/storePanel/coinsText text 300 "pack 1")
expect_object("${pack1}" Canvas/mainPanel/coinsText text 300 "pack 1, the menu behind the panel")
expect_object("${pack2_two}" Canvas/storePanel/reward2Text text "2 / 3" "pack 2, two videos")
expect_pref("${pack2_two}" Coins 300 "pack 2, two videos")
expect_pref("${pack2_two}" Video2Count 2 "pack 2, two videos")
expect_object("${pack2_three}" Canvas/storePanel/reward2Text text "0 / 3" "pack 2, three videos")
expect_pref("${pack2_three}" Coins 1800 "pack 2, three videos")
expect_object("${pack2_three}" Canvas/mainPanel/coinsText text 1800 "pack 2, the menu behind the panel")
expect_pref("${pack2_three}" Video2Count 0 "pack 2, three videos")

# 5. A reward while no coin-pack panel is open is received and pays nothing.
run_game(d NAME stray ARGS --data-dir "${WORK}/stray"
         SCRIPT "wait 3\n${close_first}ads event applovin \"REWARDAPPROVEDINFO|10|coins\"\nframes 2\ndump\n")
expect_pref("${d}" Coins NONE "a reward with no panel")
expect_pref("${d}" a "REWARDAPPROVEDINFO|10|coins" "a reward with no panel")
if(NOT d_stderr MATCHES "Reward Received")
  message(FATAL_ERROR "a reward with no panel: not received\n${d_stderr}")
endif()

# 6. Pause, then Resume at once, with nothing filled anywhere: the pause placement's answer comes
#    after the pause was left, and the run goes on under the driving screen.
run_game(d NAME pause_resume ARGS --config "${WORK}/empty.json" --data-dir "${WORK}/pause_resume" --level 0
         --vehicle 0 SCRIPT "wait 5\ntap GameManager.Pause\ntap GameManager.Resume\nwait 2\ndump\n")
expect_json("${d}" 1.0 "resumed at once" timeScale)
expect_object("${d}" Canvas/gameplayPanel active ON "resumed at once")
expect_object("${d}" Canvas/pausePanel active OFF "resumed at once")
string(JSON t GET "${d}" time)
if(t LESS 6.5)
  message(FATAL_ERROR "resumed at once: the game clock stands at ${t} s")
endif()

# 7. A finished run left by Restart: the end-of-run interstitial is still up as the next run
#    begins, and its countdown and clock wait until the player closes it. Without a probe reply
#    the direct AdMob attempt comes once the probe has timed out, early in the countdown.
set(until_shown "frames 20")
if(no_ping)
  set(until_shown "wait 1.5")
endif()
run_game(d NAME restart ARGS --data-dir "${WORK}/restart" --level 0 --vehicle 0 --autopilot
         SCRIPT "wait 70\ntap GameManager.Restart\n${until_shown}\ndump\nwait 5\ndump\nads close\nwait 4.6\ndump\n")
list(GET d 0 restarted)
list(GET d 1 covered)
list(GET d 2 closed)
expect_json("${restarted}" GameEnd "restarted" ads showing placement)
expect_scene("${restarted}" game "restarted")
string(JSON t0 GET "${restarted}" time)
string(JSON t1 GET "${covered}" time)
if(NOT t0 STREQUAL t1)
  message(FATAL_ERROR "behind the advertisement the game clock went from ${t0} to ${t1} s")
endif()
expect_object("${covered}" Canvas/startText text 3 "behind the advertisement")
expect_object("${covered}" Canvas/gameplayPanel active OFF "behind the advertisement")
expect_json("${closed}" NULL "closed" ads showing)
expect_object("${closed}" Canvas/gameplayPanel active ON "closed")
expect_object("${closed}" Canvas/gameplayPanel/timerText text "0 : 55" "closed, the whole limit left")

# 8. Settings without an "ads" object: no advertisements, and no requests to any network.
file(READ "${DATA}/settings.json" doc)
string(JSON doc REMOVE "${doc}" ads)
file(WRITE "${WORK}/no_ads.json" "${doc}")
run_game(d NAME no_ads ARGS --config "${WORK}/no_ads.json" --data-dir "${WORK}/no_ads" SCRIPT "wait 3\ndump\n")
expect_scene("${d}" home "no ads")
foreach(network admob chartboost applovin videonet)
  expect_json("${d}" 0 "no ads" ads requests ${network})
endforeach()
