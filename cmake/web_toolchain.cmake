# The web build's toolchain: Debian's emscripten, with the libraries scripts/web/build-deps made from
# Debian's sources as the only place packages are found. The prefix is $STUNTLINE_WEB_DEPS, else
# build-web/deps beside this tree, as the script's default.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(DEFINED ENV{STUNTLINE_WEB_DEPS} AND NOT "$ENV{STUNTLINE_WEB_DEPS}" STREQUAL "")
  set(STUNTLINE_WEB_DEPS "$ENV{STUNTLINE_WEB_DEPS}" CACHE PATH "Prefix of the web build's libraries")
else()
  set(STUNTLINE_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-web/deps" CACHE PATH "Prefix of the web build's libraries")
endif()
get_filename_component(STUNTLINE_WEB_DEPS "${STUNTLINE_WEB_DEPS}" ABSOLUTE)
if(NOT EXISTS "${STUNTLINE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${STUNTLINE_WEB_DEPS}: run scripts/web/build-deps first")
endif()

list(APPEND CMAKE_FIND_ROOT_PATH "${STUNTLINE_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${STUNTLINE_WEB_DEPS}")
# pkg-config sees the prefix's .pc files only, never the desktop's.
set(ENV{PKG_CONFIG_LIBDIR} "${STUNTLINE_WEB_DEPS}/lib/pkgconfig:${STUNTLINE_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# A wasm module with threads needs every object built with atomics: the libraries were built with
# -pthread, and so is everything here. The prefix's headers (the header-only libraries among them)
# stand where /usr/include stands for the desktop build: seen by every target, as system headers.
set(CMAKE_C_FLAGS_INIT "-pthread -isystem ${STUNTLINE_WEB_DEPS}/include")
set(CMAKE_CXX_FLAGS_INIT "-pthread -isystem ${STUNTLINE_WEB_DEPS}/include")
# Emscripten 3.1.6 minifies a page with htmlmin through a malformed command that fails at every
# optimised link; the shell page is small and kept as written.
# SDL2's emscripten audio calls two of emscripten's JavaScript helpers that only its own port asks
# the linker for.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-pthread -sMINIFY_HTML=0 '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")
