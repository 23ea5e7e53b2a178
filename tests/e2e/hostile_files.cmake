cmake_minimum_required(VERSION 3.25)
# Hostile files through the binary: each case gives a copy of the game (the binary beside a data
# folder of its own) one bad file, and the game must end as expected, within the time limit, with
# the error line that names the fault. Deep, huge and special files are made here, not committed.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A fresh copy of the game under WORK/<name>: the binary linked (or copied) beside its own data.
function(fresh_game name)
  set(dir "${WORK}/${name}")
  file(MAKE_DIRECTORY "${dir}")
  file(COPY "${DATA}" DESTINATION "${dir}")
  file(CREATE_LINK "${GAME}" "${dir}/stuntline" COPY_ON_ERROR)
endfunction()

function(make_fifo path)
  file(REMOVE "${path}")
  execute_process(COMMAND mkfifo "${path}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkfifo ${path} failed")
  endif()
endfunction()

# play(<name> CODE <n> [LINES <text>...] [NO_LINES <text>...] [SCRIPT <text>] [ARGS <args>...])
# Runs the copy made by fresh_game(<name>) headless, with the script (default: two seconds of a
# run) and the arguments; a run that outlives the time limit has hung.
function(play name)
  cmake_parse_arguments(P "" "CODE;SCRIPT" "LINES;NO_LINES;ARGS" ${ARGN})
  if(NOT DEFINED P_SCRIPT)
    set(P_SCRIPT "wait 2\ndump\n")
  endif()
  set(dir "${WORK}/${name}")
  if(NOT "--script" IN_LIST P_ARGS)
    file(WRITE "${dir}/run.script" "${P_SCRIPT}")
    list(APPEND P_ARGS --script "${dir}/run.script")
  endif()
  execute_process(COMMAND "${dir}/stuntline" --headless --data-dir "${dir}/player" ${P_ARGS}
                  TIMEOUT 120 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "${P_CODE}")
    message(FATAL_ERROR "${name}: ended with '${rc}', expected ${P_CODE}\n${err}")
  endif()
  foreach(line IN LISTS P_LINES)
    string(FIND "${err}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: no line \"${line}\" in:\n${err}")
    endif()
  endforeach()
  foreach(line IN LISTS P_NO_LINES)
    string(FIND "${err}" "${line}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name}: unwanted \"${line}\" in:\n${err}")
    endif()
  endforeach()
endfunction()

set(run --level 0 --vehicle 0)
string(REPEAT "[" 50000 open)
string(REPEAT "]" 50000 close)

# ---- deep nesting: refused before anything recurses, never a crash -------------------------------
fresh_game(deep_level)
file(READ "${DATA}/levels/level_00.json" level)
string(JSON level SET "${level}" name "\"placeholder\"")
string(REPLACE "\"placeholder\"" "${open}${close}" level "${level}")
file(WRITE "${WORK}/deep_level/data/levels/level_00.json" "${level}")
play(deep_level CODE 0 ARGS ${run}
     LINES "levels/level_00.json: not valid JSON (nested deeper than 64 levels")

fresh_game(deep_vehicles)
file(WRITE "${WORK}/deep_vehicles/data/vehicles.json" "{\"vehicles\": [{\"name\": ${open}${close}}]}")
play(deep_vehicles CODE 0 ARGS ${run}
     LINES "data/vehicles.json: not valid JSON (nested deeper than 64 levels" "playing with the built-in vehicle")

fresh_game(deep_settings)
file(WRITE "${WORK}/deep_settings/deep.json" "{\"links\": {\"allowedSchemes\": [${open}${close}]}}")
play(deep_settings CODE 0 ARGS --config "${WORK}/deep_settings/deep.json"
     LINES "is not valid JSON (nested deeper than 64 levels" "using built-in defaults")

# ---- bytes after the document: a NUL ends nothing, the file is refused -----------------------------
# CMake strings cannot hold a NUL, so the shell appends it.
function(append_nul_and_garbage from to)
  execute_process(COMMAND sh -c "cat \"$1\" && printf '\\0garbage'" sh "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot write ${to}")
  endif()
endfunction()

fresh_game(nul_settings)
append_nul_and_garbage("${DATA}/settings.json" "${WORK}/nul_settings/data/nul.json")
play(nul_settings CODE 0 ARGS --config "${WORK}/nul_settings/data/nul.json"
     LINES "is not valid JSON (a NUL byte at byte" "using built-in defaults")

fresh_game(nul_remote_config)
file(WRITE "${WORK}/nul_remote_config/plain.json" "{\"AdPriority0\": 1}")
append_nul_and_garbage("${WORK}/nul_remote_config/plain.json" "${WORK}/nul_remote_config/data/remote_config.json")
play(nul_remote_config CODE 0
     LINES "remote configuration from file://remote_config.json not used: not JSON (a NUL byte at byte 18)")
if(EXISTS "${WORK}/nul_remote_config/player/remote_config.json")
  message(FATAL_ERROR "nul_remote_config: the refused document was stored")
endif()

fresh_game(nul_vehicles)
append_nul_and_garbage("${DATA}/vehicles.json" "${WORK}/nul_vehicles/data/vehicles.json")
play(nul_vehicles CODE 0 ARGS ${run} LINES "data/vehicles.json: not valid JSON (a NUL byte at byte")

# ---- special and huge files: refused at once with a line, never a hang ---------------------------
fresh_game(fifo_level)
make_fifo("${WORK}/fifo_level/data/levels/level_00.json")
play(fifo_level CODE 0 ARGS ${run} LINES "levels/level_00.json: cannot be read (not a regular file)")

fresh_game(fifo_vehicles)
make_fifo("${WORK}/fifo_vehicles/data/vehicles.json")
play(fifo_vehicles CODE 0 ARGS ${run} LINES "data/vehicles.json: cannot be read (not a regular file)")

fresh_game(folder_level)
file(REMOVE "${WORK}/folder_level/data/levels/level_00.json")
file(MAKE_DIRECTORY "${WORK}/folder_level/data/levels/level_00.json")
play(folder_level CODE 0 ARGS ${run} LINES "levels/level_00.json: cannot be read (is a directory")

fresh_game(huge_level)
string(REPEAT " " 1048576 mib)
string(REPEAT "${mib}" 17 huge)
file(WRITE "${WORK}/huge_level/data/levels/level_00.json" "{}${huge}")
set(mib "")
set(huge "")
play(huge_level CODE 0 ARGS ${run} LINES "levels/level_00.json: cannot be read (larger than 16777216 bytes)")

fresh_game(linked_level)
file(RENAME "${WORK}/linked_level/data/levels/level_00.json" "${WORK}/linked_level/level_00.json")
file(CREATE_LINK "${WORK}/linked_level/level_00.json" "${WORK}/linked_level/data/levels/level_00.json" SYMBOLIC)
play(linked_level CODE 0 ARGS ${run} NO_LINES "[error]")

fresh_game(special_config)
make_fifo("${WORK}/special_config/settings.fifo")
play(special_config CODE 2 ARGS --config "${WORK}/special_config/settings.fifo" LINES "is not a regular file")
play(special_config CODE 2 ARGS --config /dev/zero LINES "settings file /dev/zero is not a regular file")

fresh_game(special_script)
make_fifo("${WORK}/special_script/script.fifo")
file(MAKE_DIRECTORY "${WORK}/special_script/folder")
foreach(script "${WORK}/special_script/folder" "${WORK}/special_script/script.fifo" /dev/zero)
  play(special_script CODE 2 ARGS --script "${script}" LINES "cannot read script ${script}: ")
endforeach()

# ---- what killed writes left: removed at the next launch, nothing else touched --------------------
fresh_game(left_temporaries)
set(player "${WORK}/left_temporaries/player")
file(MAKE_DIRECTORY "${player}/sub")
string(REPEAT "x" 65536 left)
foreach(name .Brenlow_MoreApps.json.tmp-0123456789ab .MoreAppIcon_0.png.tmp-abcdef012345 .font_atlas.cache.tmp-ffffffffffff)
  file(WRITE "${player}/${name}" "${left}")
endforeach()
file(WRITE "${player}/kept.txt" "kept")
file(CREATE_LINK "${player}/kept.txt" "${player}/.link.tmp-0123456789ab" SYMBOLIC)
file(WRITE "${player}/.x.tmp-0123456789AB" "not the writer's shape")
file(WRITE "${player}/sub/.x.tmp-0123456789ab" "not in the folder itself")
play(left_temporaries CODE 0 LINES "removed 3 temporary files left in ${player} by writes that were cut off")
file(GLOB left RELATIVE "${player}" "${player}/.*.tmp-*")
list(SORT left)
if(NOT "${left}" STREQUAL ".link.tmp-0123456789ab;.x.tmp-0123456789AB" OR NOT EXISTS "${player}/sub/.x.tmp-0123456789ab")
  message(FATAL_ERROR "left_temporaries: the folder holds [${left}] afterwards")
endif()
file(READ "${player}/kept.txt" kept)
if(NOT kept STREQUAL "kept")
  message(FATAL_ERROR "left_temporaries: the file behind the link changed")
endif()

# ---- a lock file planted as a link or a FIFO: refused with a line, never followed or waited on ---
fresh_game(planted_lock)
set(player "${WORK}/planted_lock/player")
file(MAKE_DIRECTORY "${player}")
file(CREATE_LINK "${WORK}/planted_lock/elsewhere" "${player}/stuntline.lock" SYMBOLIC)
play(planted_lock CODE 2 LINES "stuntline: the data folder ${player} cannot be held for this launch (${player}/stuntline.lock: a symlink)")
if(EXISTS "${WORK}/planted_lock/elsewhere")
  message(FATAL_ERROR "planted_lock: the link was followed")
endif()
file(REMOVE "${player}/stuntline.lock")
make_fifo("${player}/stuntline.lock")
play(planted_lock CODE 2 LINES "(${player}/stuntline.lock: not a regular file)")

# ---- counts past the level caps: one line, nothing built -----------------------------------------
fresh_game(long_level)
file(READ "${DATA}/levels/level_00.json" level)
string(REPEAT "{\"kind\": \"road\", \"length\": 1}," 100000 segments)
string(JSON level SET "${level}" segments "[${segments}{\"kind\": \"road\", \"length\": 1}]")
set(segments "")
file(WRITE "${WORK}/long_level/data/levels/level_00.json" "${level}")
play(long_level CODE 0 ARGS ${run}
     LINES "levels/level_00.json: segments: 100001 entries, more than the 100000 a level may have")

# ---- vehicle values out of range: named, the built-in value used, the run drives -----------------
fresh_game(vehicle_values)
file(COPY_FILE "${FIXTURES}/vehicles_out_of_range.json" "${WORK}/vehicle_values/data/vehicles.json")
play(vehicle_values CODE 0 ARGS ${run} --autopilot SCRIPT "wait 8\ndump\n"
     LINES "data/vehicles.json: vehicles[0].physics.engineForce: expected a number > 0 and <= 200000, got 1e+38; using the built-in 3600"
           "vehicles[0].physics.suspensionDamping: expected a number > 0 and <= 50, got 1e+39; using the built-in"
           "vehicles[1].physics.wheelFriction: expected a number from 0.05 to 10, got 1e+39; using the built-in"
     NO_LINES "non-finite" "no vehicles could be read")

# ---- vehicle values at the edges of their ranges: taken, since the edges are stated inclusive -----
fresh_game(vehicle_edges)
file(READ "${DATA}/vehicles.json" vehicles)
string(JSON vehicles SET "${vehicles}" vehicles 0 physics wheelRadius "0.1")
string(JSON vehicles SET "${vehicles}" vehicles 0 physics wheelFriction "0.05")
string(JSON vehicles SET "${vehicles}" vehicles 0 physics halfExtents 0 "0.1")
string(JSON vehicles SET "${vehicles}" vehicles 0 physics mass "50")
file(WRITE "${WORK}/vehicle_edges/data/vehicles.json" "${vehicles}")
play(vehicle_edges CODE 0 ARGS ${run} --autopilot NO_LINES "[error]")

# ---- values that would run for ever or store infinity: bad values, exit 2 ------------------------
fresh_game(endless)
play(endless CODE 2 SCRIPT "wait 1e9\n" LINES "script line 1: wait: 1e9 is longer than a day")
play(endless CODE 2 SCRIPT "frames 10\nframes 2000000000\n" LINES "script line 2: frames: 2000000000 is longer than a day")
play(endless CODE 2 SCRIPT "dump\nset Volume 3.5e39\n" LINES "script line 2: set: 3.5e39 does not fit a 32-bit float")
play(endless CODE 2 ARGS --seconds 1e308 SCRIPT "dump\n" LINES "--seconds: 1e308 is longer than a day")
