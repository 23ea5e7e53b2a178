cmake_minimum_required(VERSION 3.25)
# The files the windowed game writes itself, from outside: the font cache and screenshots. Each
# run is a window on a display of its own (with_display). A file is whole or not there, a link
# planted in the data folder is never written through, a cache that is not a regular file is
# neither waited on nor replaced, a damaged cache is baked again, and every write that fails says so.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# The game closes its GL context at exit, which unloads Mesa's driver: the leak checker can then
# no longer tell the driver's allocations from ours. The screen tests keep their window and check
# the windowed path for leaks; here the address checks stay on.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
endif()

# window(<name> DATA <dir> SCRIPT <text> [LIMIT <bytes>]): runs the windowed game; its standard
# error goes to <name>_err. The exit status must be 0.
function(window name)
  cmake_parse_arguments(W "" "DATA;SCRIPT;LIMIT" "" ${ARGN})
  file(WRITE "${WORK}/${name}.script" "${W_SCRIPT}")
  set(limit)
  if(W_LIMIT)
    set(limit --file-size-limit ${W_LIMIT})
  endif()
  execute_process(COMMAND "${WITH_DISPLAY}" ${limit} -- "${GAME}" --data-dir "${W_DATA}" --script "${WORK}/${name}.script"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exited ${rc}\n${err}")
  endif()
  set(${name}_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_line err text what)
  string(FIND "${err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no line with \"${text}\" in:\n${err}")
  endif()
endfunction()

# Nothing but the expected names in a folder: a temporary left behind shows here.
function(expect_files dir what)
  file(GLOB found RELATIVE "${dir}" LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  list(SORT found)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT "${found}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: the folder holds [${found}], expected [${expected}]")
  endif()
endfunction()

set(QUIT "frames 2\nquit\n")

# A clean start: the cache is written whole; a screenshot is a PNG.
set(clean "${WORK}/clean")
window(first DATA "${clean}" SCRIPT "frames 2\nscreenshot ${clean}/shot.png\nquit\n")
file(READ "${clean}/shot.png" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG: ${signature}")
endif()
file(SHA256 "${clean}/font_atlas.cache" good)
file(GLOB temporaries "${clean}/.*.tmp-*" "${clean}/*.part")
if(temporaries)
  message(FATAL_ERROR "a clean start left temporaries: ${temporaries}")
endif()

# Links planted where the cache and its old temporary go: the victims keep their bytes.
set(planted "${WORK}/planted")
file(MAKE_DIRECTORY "${planted}")
file(WRITE "${WORK}/victim.txt" "the player's own file\n")
file(CREATE_LINK "${WORK}/victim.txt" "${planted}/font_atlas.cache.part" SYMBOLIC)
window(links DATA "${planted}" SCRIPT "${QUIT}")
file(READ "${WORK}/victim.txt" victim)
if(NOT victim STREQUAL "the player's own file\n")
  message(FATAL_ERROR "the font cache writer wrote through a planted link: ${victim}")
endif()
file(SHA256 "${planted}/font_atlas.cache" written)
if(IS_SYMLINK "${planted}/font_atlas.cache" OR NOT written STREQUAL good)
  message(FATAL_ERROR "the cache beside a planted link is not the whole bake")
endif()
file(REMOVE "${planted}/font_atlas.cache")
file(CREATE_LINK "${WORK}/victim.txt" "${planted}/font_atlas.cache" SYMBOLIC)
window(cache_link DATA "${planted}" SCRIPT "${QUIT}")
file(READ "${WORK}/victim.txt" victim)
if(NOT victim STREQUAL "the player's own file\n" OR IS_SYMLINK "${planted}/font_atlas.cache")
  message(FATAL_ERROR "a link at the cache was written through or kept: ${victim}")
endif()

# A damaged cache (sixteen bytes of its pixels zeroed) is baked again, with a line, and rewritten.
execute_process(COMMAND dd if=/dev/zero of=${clean}/font_atlas.cache bs=1 count=16 seek=20000 conv=notrunc
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
window(damaged DATA "${clean}" SCRIPT "${QUIT}")
expect_line("${damaged_err}" "font_atlas.cache is damaged (checksum); baked again" "a damaged cache")
file(SHA256 "${clean}/font_atlas.cache" rebaked)
if(NOT rebaked STREQUAL good)
  message(FATAL_ERROR "the damaged cache was not rewritten whole")
endif()

# A FIFO as the cache: no hang, a line, and the FIFO left as it is.
set(fifo "${WORK}/fifo")
file(MAKE_DIRECTORY "${fifo}")
execute_process(COMMAND mkfifo "${fifo}/font_atlas.cache" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
window(fifo DATA "${fifo}" SCRIPT "${QUIT}")
expect_line("${fifo_err}" "font_atlas.cache cannot be read: not a regular file" "a FIFO cache")
execute_process(COMMAND test -p "${fifo}/font_atlas.cache" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the FIFO was replaced")
endif()

# Screenshots that cannot be written: a device, and a disk that fills up. An error line each,
# the device untouched, no PNG cut short and no temporary left.
window(device DATA "${clean}" SCRIPT "frames 2\nscreenshot /dev/full\nquit\n")
expect_line("${device_err}" "screenshot: cannot write /dev/full: not a regular file" "screenshot /dev/full")
execute_process(COMMAND test -c /dev/full RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "/dev/full is no longer a device")
endif()

set(full "${WORK}/full")
file(MAKE_DIRECTORY "${full}/shots")
file(COPY "${clean}/font_atlas.cache" DESTINATION "${full}/data")
window(disk_full DATA "${full}/data" SCRIPT "frames 2\nscreenshot ${full}/shots/shot.png\nquit\n" LIMIT 32768)
expect_line("${disk_full_err}" "screenshot: cannot write ${full}/shots/shot.png: File too large" "a full disk")
expect_files("${full}/shots" "a screenshot on a full disk")
