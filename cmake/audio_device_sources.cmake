# The audio layer's device backend: SDL2_mixer over SDL2's audio, found through pkg-config.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
list(APPEND PLATFORM_SOURCES
  src/platform/audio/sdl_mixer_backend.cpp
)
list(APPEND PLATFORM_LIBS PkgConfig::SDL2MIXER PkgConfig::SDL2)
