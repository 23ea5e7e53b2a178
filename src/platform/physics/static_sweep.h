#pragma once
// A sphere moved along a straight path against the solids that stand still (static colliders and
// kinematic bodies, such as a course's road, ramps, walls and crates); triggers and moving bodies
// are not seen. For keeping something that is not a body, such as a camera, out of the course.
//
// Boxes are tested exactly, as the box grown by the radius (so a touch at an edge or a corner is
// found a little early); other shapes by Bullet's convex sweep. A solid the sphere starts inside
// is not found. Call between fixed steps, never from inside a contact hook.

#include <glm/vec3.hpp>

namespace stuntline {

class PhysicsWorld;

// The fraction of the way from `from` to `to` the sphere of `radius` gets before it touches a
// solid: 1 when nothing is in the way (or the world is gone).
float sweepSphereAgainstStatics(const PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to, float radius);

} // namespace stuntline
