# The audio layer: clips, sources, the listener, the null backend and the clip synthesiser.
# The device backend on SDL_mixer lists itself in audio_device_sources.cmake.
list(APPEND PLATFORM_SOURCES
  src/platform/audio/audio_clip.cpp
  src/platform/audio/audio_volume.cpp
  src/platform/audio/audio_listener.cpp
  src/platform/audio/audio_source.cpp
  src/platform/audio/null_audio_backend.cpp
  src/platform/audio/clip_synth.cpp
)
