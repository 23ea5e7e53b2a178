# Gameplay components (subsystem 3).
list(APPEND GAME_SOURCES
  src/gameplay/control_buttons.cpp
  src/gameplay/game_manager.cpp
  src/gameplay/game_manager_outcome.cpp
  src/gameplay/car_controller.cpp
  src/gameplay/vehicle_access.cpp
  src/gameplay/autopilot.cpp
  src/gameplay/course_library.cpp
  src/gameplay/gamepad_driving.cpp
  src/gameplay/steering_wheel_drag.cpp
)
