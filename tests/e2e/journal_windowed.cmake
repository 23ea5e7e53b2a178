cmake_minimum_required(VERSION 3.25)
# A windowed session under a display, driven by real clicks and keys (journal_windowed.sh: the
# promo window's store button, a purchase, the level selection's interstitial closed by its
# button, a run steered with the arrow keys), recorded, then replayed headless from a copy of the
# same starting data folder: the same final dump, stored values included. The log is compared
# too, but for the lines only a window's services write (the sound device) or only the headless
# link opener writes (the links it was asked to open).
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
starting_folder("${WORK}/start")
execute_process(COMMAND "${WITH_DISPLAY}" -- sh "${SCRIPT}" "${GAME}" "${WORK}" RESULT_VARIABLE rc TIMEOUT 360)
file(READ "${WORK}/windowed.err" err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the windowed session exited ${rc}\n${err}")
endif()
file(COPY "${WORK}/start/" DESTINATION "${WORK}/replayed")
file(REMOVE "${WORK}/replayed/stuntline.lock")
execute_process(COMMAND "${GAME}" --data-dir "${WORK}/replayed" --replay "${WORK}/windowed.journal"
                RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/replayed.out" ERROR_VARIABLE replay_err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay exited ${rc}\n${replay_err}")
endif()

# The last dump of each, its log apart.
foreach(run windowed replayed)
  file(STRINGS "${WORK}/${run}.out" dumps)
  list(POP_BACK dumps dump)
  string(REPLACE "${WORK}/${run}/" "<data>/" dump "${dump}")
  string(JSON log GET "${dump}" log)
  string(JSON dump REMOVE "${dump}" log)
  set(${run}_dump "${dump}")
  string(JSON count LENGTH "${log}")
  set(lines "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON text GET "${log}" ${i} text)
      if(NOT text MATCHES "^(no sound device|open link: )")
        string(APPEND lines "${text}\n")
      endif()
    endforeach()
  endif()
  set(${run}_log "${lines}")
  file(WRITE "${WORK}/${run}_final.txt" "${dump}\n${lines}")
endforeach()
if(NOT windowed_dump STREQUAL replayed_dump OR NOT windowed_log STREQUAL replayed_log)
  execute_process(COMMAND diff "${WORK}/windowed_final.txt" "${WORK}/replayed_final.txt" OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the replay ended in another state than the windowed session\n${difference}")
endif()

# The session did what it is about: the purchase, the run, the interstitial shown and closed, the
# promo window's store link.
expect_pref("${windowed_dump}" Vehicle1 1 "the purchase")
expect_scene("${windowed_dump}" game "the run")
string(JSON shown LENGTH "${windowed_dump}" ads shown)
string(JSON showing TYPE "${windowed_dump}" ads showing)
if(shown LESS 1 OR NOT showing STREQUAL "NULL")
  message(FATAL_ERROR "no interstitial was shown and closed: ${windowed_dump}")
endif()
if(NOT replay_err MATCHES "open link: https://127.0.0.1")
  message(FATAL_ERROR "the promo window's store button was not pressed\n${replay_err}")
endif()
