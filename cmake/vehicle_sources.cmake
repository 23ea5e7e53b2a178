# The vehicle package: a raycast car on the physics layer's Bullet world.
list(APPEND PLATFORM_SOURCES
  src/platform/vehicle/vehicle.cpp
  src/platform/vehicle/vehicle_tuning.cpp
  src/platform/vehicle/nitro_reserve.cpp
  src/platform/vehicle/steering_wheel.cpp
  src/platform/vehicle/chase_camera.cpp
  src/platform/vehicle/detail/ground_raycaster.cpp
)
