# The game built with emscripten: two programs from the same packages.
#   stuntline       for a page: .html/.js/.wasm/.data, WebGL2, threads from a pool, the data
#                   folder on IndexedDB; the page must be served cross-origin isolated (threads).
#   stuntline_node  the headless game under node, the data folder and scripts real files of this
#                   machine (NODERAWFS), main() on a thread of its own so that it may wait.
# The libraries come from the prefix the toolchain file names (STUNTLINE_WEB_DEPS), built with
# -pthread like everything here: wasm threads need every object built for shared memory.

set(STUNTLINE_WEB_OPT "-Oz" CACHE STRING "Optimisation of the web build's code and its link (-Oz smallest, -O2 faster)")
option(STUNTLINE_WEB_CLOSURE "Minify the web build's JavaScript with the closure compiler" OFF)

# -pthread and the prefix's headers come with the toolchain file (web_toolchain.cmake).
add_compile_options(${STUNTLINE_WEB_OPT})
add_link_options(${STUNTLINE_WEB_OPT})

# What both programs link with.
set(STUNTLINE_WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFETCH=1
  -sTOTAL_STACK=1MB
  -sDEFAULT_PTHREAD_STACK_SIZE=1MB)

# The font the renderer bakes, at the path it reads it from on the desktop.
set(STUNTLINE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# stuntline_web_targets(<game target>): makes <game target> the page's program and adds
# <game target>_node beside it.
function(stuntline_web_targets game)
  get_target_property(sources ${game} SOURCES)
  get_target_property(libs ${game} LINK_LIBRARIES)
  get_target_property(definitions ${game} COMPILE_DEFINITIONS)

  # The page: the shipped data folder preloaded at /data (what the game reads at start), WebGL2
  # only (the renderer's context is ES 3.0), the page shell, and a pool of threads made at start,
  # since a thread asked for later would wait for the page's thread, which never waits.
  set(page_definitions ${definitions})
  list(FILTER page_definitions EXCLUDE REGEX "^STUNTLINE_DATA_DIR=")
  set_property(TARGET ${game} PROPERTY COMPILE_DEFINITIONS ${page_definitions} STUNTLINE_DATA_DIR="/data")
  set_target_properties(${game} PROPERTIES SUFFIX ".html")
  set(page_link ${STUNTLINE_WEB_COMMON_LINK}
    -sENVIRONMENT=web,worker
    -sPTHREAD_POOL_SIZE=6
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/demo.script"
    "SHELL:--preload-file ${STUNTLINE_WEB_FONT}@${STUNTLINE_WEB_FONT}")
  if(EXISTS ${CMAKE_SOURCE_DIR}/web/shell.html)
    list(APPEND page_link "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html")
    set_property(TARGET ${game} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
  endif()
  if(STUNTLINE_WEB_CLOSURE)
    list(APPEND page_link "SHELL:--closure 1")
  endif()
  target_link_options(${game} PRIVATE ${page_link})

  # Headless under node: the same code; --data-dir, --script and --config are this machine's files.
  add_executable(${game}_node ${sources})
  target_link_libraries(${game}_node PRIVATE ${libs})
  target_compile_definitions(${game}_node PRIVATE ${definitions})
  stuntline_warnings(${game}_node)
  set_target_properties(${game}_node PROPERTIES SUFFIX ".js")
  target_link_options(${game}_node PRIVATE ${STUNTLINE_WEB_COMMON_LINK}
    -sENVIRONMENT=node,worker
    -sPROXY_TO_PTHREAD=1
    -sEXIT_RUNTIME=1
    -sNODERAWFS=1
    # node (18 and later) has a fetch of its own, which emscripten 3.1.6 would load the module
    # with; a synchronous load reads it as a file.
    -sWASM_ASYNC_COMPILATION=0
    -sPTHREAD_POOL_SIZE=8)
endfunction()
