# The banner's strip is no place for controls: with the shipped bottom banner shown, the run's
# steering, brake and accelerator buttons and the garage's stat bars sit on screen clear of it,
# at two window sizes.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(controls leftButton rightButton brakeButton raceButton)
set(stats Speed Brakes Handling)
foreach(window 1280x720 1024x768)
  string(REPLACE "x" ";" wh ${window})
  list(GET wh 0 WINDOW_W)
  list(GET wh 1 WINDOW_H)

  run_game(d NAME run_${window} ARGS --data-dir "${WORK}/${window}" --resolution ${window} --level 1
           SCRIPT "wait 8\ndump\n")
  list(GET d 0 run)
  expect_scene("${run}" game "${window} run")
  list(TRANSFORM controls PREPEND Canvas/gameplayPanel/ OUTPUT_VARIABLE paths)
  expect_clear_of_banner("${run}" "${window} run" ${paths})

  run_game(d NAME garage_${window} ARGS --data-dir "${WORK}/${window}" --resolution ${window}
           SCRIPT "wait 2.2\ntap MainMenu.Play\ntap MainMenu.SelectMode 1\nwait 1\ndump\n")
  list(GET d 0 garage)
  expect_object("${garage}" Canvas/vehicleSelectionPanel active ON "${window} garage")
  set(paths "")
  foreach(stat ${stats})
    list(APPEND paths Canvas/vehicleSelectionPanel/${stat}Frame)
  endforeach()
  expect_clear_of_banner("${garage}" "${window} garage" ${paths} Canvas/vehicleSelectionPanel/selectButton)
endforeach()
