# The physics layer: Bullet, found through pkg-config (Debian's Bullet CMake config is broken).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
list(APPEND PLATFORM_SOURCES
  src/platform/physics/physics_world.cpp
  src/platform/physics/rigid_body.cpp
  src/platform/physics/physics_collider.cpp
  src/platform/physics/box_collider.cpp
  src/platform/physics/convex_collider.cpp
  src/platform/physics/mesh_collider.cpp
  src/platform/physics/bullet_access.cpp
  src/platform/physics/detail/world_impl.cpp
  src/platform/physics/detail/world_registration.cpp
  src/platform/physics/detail/world_step.cpp
  src/platform/physics/detail/broadphase_order.cpp
)
list(APPEND PLATFORM_LIBS PkgConfig::BULLET)
