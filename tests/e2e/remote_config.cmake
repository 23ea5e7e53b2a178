# A launch with the shipped settings fetches the bundled remote document and stores it in the
# data folder for the next launch, which starts without an error about it.
include(${CMAKE_CURRENT_LIST_DIR}/dump_checks.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

run_game(d NAME first ARGS --data-dir "${WORK}/player" SCRIPT "frames 3\ndump\n")
set(stored "${WORK}/player/remote_config.json")
if(NOT EXISTS "${stored}")
  message(FATAL_ERROR "first launch: ${stored} was not stored\n${d_stderr}")
endif()
file(READ "${stored}" got)
file(READ "${DATA}/remote_config.json" bundled)
if(NOT got STREQUAL bundled)
  message(FATAL_ERROR "first launch: stored '${got}', bundled '${bundled}'")
endif()

run_game(d NAME second ARGS --data-dir "${WORK}/player" SCRIPT "frames 3\ndump\n")
if(d_stderr MATCHES "\\[error\\][^\n]*remote configuration")
  message(FATAL_ERROR "second launch: ${d_stderr}")
endif()
