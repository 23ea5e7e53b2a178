# The menu scene's controllers (subsystem 2) and the open-link service they use.
list(APPEND GAME_SOURCES
  src/menus/screen_actions.cpp
  src/menus/main_menu.cpp
  src/menus/settings_panel.cpp
  src/menus/vehicle_selection.cpp
  src/menus/level_selection.cpp
)
list(APPEND PLATFORM_SOURCES
  src/platform/app/open_link.cpp
)
