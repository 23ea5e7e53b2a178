# Scene props motion, the gradient text effect and the screenshot utility, with the curve and the
# mesh-effect hook they stand on.
list(APPEND PLATFORM_SOURCES
  src/platform/core/animation_curve.cpp
  src/platform/ui/mesh_effect.cpp
)
list(APPEND GAME_SOURCES
  src/gameplay/rotator.cpp
  src/gameplay/coins_rotator.cpp
  src/gameplay/obj_rotate.cpp
  src/gameplay/cam_rotate.cpp
  src/gameplay/text_gradient.cpp
  src/gameplay/screen_shot_taker.cpp
)
