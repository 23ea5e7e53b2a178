# Gameplay components (subsystem 3).
list(APPEND GAME_SOURCES
  src/gameplay/sound_manager.cpp
  src/gameplay/sound_setup.cpp
  src/gameplay/control_buttons.cpp
)
