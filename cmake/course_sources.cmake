# The course and vehicle data of the game and their loader.
list(APPEND GAME_SOURCES
  src/gameplay/course/field_reader.cpp
  src/gameplay/course/course_box.cpp
  src/gameplay/course/level_plan.cpp
  src/gameplay/course/course_builder.cpp
  src/gameplay/course/level_layout.cpp
  src/gameplay/course/drive_estimate.cpp
  src/gameplay/course/vehicle_catalog.cpp
)
