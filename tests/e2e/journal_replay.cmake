cmake_minimum_required(VERSION 3.25)
# A session's journal through the binary. Two scripted sessions are recorded (the menus with a
# purchase, an interstitial closed and a run steered by keys; the ad test scene, launched with
# --scene, with its placements), each from a copy of one starting data folder, then replayed from
# another copy: the same dumps (stored values included), the same log and the same exit status,
# the data folder's path aside. Journals cut short, of another build, with other settings or
# hostile, and record targets that are not regular files, are refused with one line and status 2
# before anything is opened.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

starting_folder("${WORK}/start")

set(menus "wait 2.5\ndump\nset Coins 2500\ntap MainMenu.Play\ntap MainMenu.SelectMode 1\nframes 2\n"
          "tap VehicleSelection.Next\ntap VehicleSelection.BuyVehicle\nframes 1\ndump\ntap VehicleSelection.Continue\n"
          "frames 2\ntap LevelSelection.SelectLevel 0\nwait 1.5\nads close\nkey down UP\nkey down RIGHT\nwait 1.5\n"
          "key up RIGHT\nkey down LEFT\nwait 1\nkey up LEFT\nkey up UP\nfocus lost\nframes 2\nfocus back\nback\n"
          "wait 1\ndump\n")
set(ad_test "wait 3\ntap AdsTest_Vosk.BtnMainMenu\nwait 1.5\ndump\ntap AdsTest_Vosk.BtnSelection\nwait 1.5\ndump\n"
            "ads close\nwait 3\ntap AdsTest_Vosk.BtnGamePlay\nwait 1\ntap GamePlayTest_Yarb.btnGameOver\nwait 1.5\n"
            "dump\nads close\nwait 3\ndump\nquit\n")
set(menus_args "")
set(ad_test_args --scene AdsTest)

foreach(name menus ad_test)
  string(CONCAT script ${${name}})
  file(WRITE "${WORK}/${name}.script" "${script}")
  foreach(run recorded replayed)
    file(COPY "${WORK}/start/" DESTINATION "${WORK}/${name}_${run}")
    file(REMOVE "${WORK}/${name}_${run}/stuntline.lock")
  endforeach()
  execute_process(COMMAND "${GAME}" --headless ${${name}_args} --data-dir "${WORK}/${name}_recorded"
                          --script "${WORK}/${name}.script" --record "${WORK}/${name}.journal"
                  RESULT_VARIABLE rc_recorded OUTPUT_VARIABLE out_recorded ERROR_VARIABLE err_recorded)
  execute_process(COMMAND "${GAME}" --data-dir "${WORK}/${name}_replayed" --replay "${WORK}/${name}.journal"
                  RESULT_VARIABLE rc_replayed OUTPUT_VARIABLE out_replayed ERROR_VARIABLE err_replayed)
  if(NOT rc_recorded EQUAL 0 OR NOT rc_replayed EQUAL 0)
    message(FATAL_ERROR "${name}: recorded run exited ${rc_recorded}, its replay ${rc_replayed}\n${err_recorded}\n${err_replayed}")
  endif()
  foreach(run recorded replayed)
    set(printed "---- out\n${out_${run}}---- err\n${err_${run}}")
    string(REPLACE "${WORK}/${name}_${run}" "<data>" printed "${printed}")
    file(WRITE "${WORK}/${name}_${run}.txt" "${printed}")
    set(${run} "${printed}")
  endforeach()
  if(NOT recorded STREQUAL replayed)
    execute_process(COMMAND diff "${WORK}/${name}_recorded.txt" "${WORK}/${name}_replayed.txt" OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${name}: the replay printed other bytes than the session\n${difference}")
  endif()
  string(REGEX MATCHALL "\n{\"" dumps "\n${out_recorded}")
  list(LENGTH dumps n)
  if(n LESS 3)
    message(FATAL_ERROR "${name}: only ${n} dumps\n${out_recorded}")
  endif()
  set(${name}_out "${out_recorded}")
endforeach()
# What the sessions are about happened: the purchase, the closed interstitial, the run, the placements.
expect_printed(menus "\"Vehicle1\":1" menus "HandleInterstitialClosed event received" menus "\"scene\":\"game\""
              ad_test "\"placement\":\"GameEnd\"")

# ---- journals that cannot be replayed: one line, status 2, no data folder touched
set(good "${WORK}/menus.journal")
# The header's length: 33 bytes and the build id (its size is the byte at 6), the scene empty.
file(READ "${good}" size_hex OFFSET 6 LIMIT 1 HEX)
math(EXPR header "33 + 0x${size_hex}")
math(EXPR into_build "7")
file(SIZE "${good}" good_size)
math(EXPR cut "${good_size} / 2")
file(READ "${DATA}/settings.json" settings)
file(WRITE "${WORK}/other_settings.json" "${settings} ")
set(make_hostile
  "head -c ${cut} '${good}' > '${WORK}/cut.journal'"
  "head -c ${header} '${good}' > '${WORK}/no_frames.journal'"
  "cp '${good}' '${WORK}/other_build.journal' && printf 'X' | dd of='${WORK}/other_build.journal' bs=1 seek=${into_build} conv=notrunc 2>/dev/null"
  "head -c ${header} '${good}' > '${WORK}/huge_count.journal' && printf 'F\\001\\000\\377\\377\\377\\377\\017' >> '${WORK}/huge_count.journal'"
  "head -c ${header} '${good}' > '${WORK}/bad_kind.journal' && printf 'F\\001\\000\\001\\143\\000\\000E\\000\\000' >> '${WORK}/bad_kind.journal'"
  "cp '${good}' '${WORK}/after_end.journal' && printf 'F' >> '${WORK}/after_end.journal'"
  "head -c 4000 /dev/zero > '${WORK}/zeros.journal'"
  "mkfifo '${WORK}/fifo.journal'"
  "ln -s '${good}' '${WORK}/link.journal'")
foreach(command ${make_hostile})
  execute_process(COMMAND sh -c "${command}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not make a hostile journal: ${command}")
  endif()
endforeach()
foreach(case
    "cut.journal;;cut short after frame"
    "no_frames.journal;;cut short after frame 0"
    "other_build.journal;;was recorded by build"
    "menus.journal;--config=${WORK}/other_settings.json;recorded with other settings"
    "huge_count.journal;;event count"
    "bad_kind.journal;;input event kind 99 is unknown"
    "after_end.journal;;bytes after the end of the session"
    "zeros.journal;;not a journal"
    "fifo.journal;;not a regular file")
  list(GET case 0 journal)
  list(GET case 1 extra)
  list(GET case 2 reason)
  execute_process(COMMAND "${GAME}" ${extra} --data-dir "${WORK}/hostile_data" --replay "${WORK}/${journal}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines n)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${reason}" OR NOT n EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${journal} ${extra}: expected one line saying '${reason}' and status 2, got ${rc}:\n${err}")
  endif()
  if(EXISTS "${WORK}/hostile_data")
    message(FATAL_ERROR "${journal}: a refused replay opened the data folder")
  endif()
endforeach()

# ---- record targets that are not regular files: refused before the session, the target untouched
file(SIZE "${good}" before)
foreach(target "${WORK}/fifo.journal" "${WORK}/link.journal" "/dev/null" "${WORK}")
  execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/hostile_data" --seconds 0.1 --record "${target}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--record: .*(symlink|not a regular file)")
    message(FATAL_ERROR "--record ${target}: expected status 2 and a clear line, got ${rc}: ${err}")
  endif()
endforeach()
file(SIZE "${good}" after)
if(NOT before EQUAL after OR EXISTS "${WORK}/hostile_data")
  message(FATAL_ERROR "a refused --record wrote through its link or opened the data folder")
endif()

# A launch refused for its script leaves the journal at the target as it was.
file(WRITE "${WORK}/bad.script" "jump 3\n")
execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/bad_data" --script "${WORK}/bad.script" --record "${good}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
file(SIZE "${good}" after)
if(NOT rc EQUAL 2 OR NOT before EQUAL after)
  message(FATAL_ERROR "a launch refused for its script exited ${rc} and left the journal at ${after} of ${before} bytes: ${err}")
endif()
