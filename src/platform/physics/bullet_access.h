#pragma once
// The physics package's door for a package that drives Bullet itself (the vehicle's raycast car):
// the Bullet objects behind a RigidBody, without the package's insides. Game code never uses it.
//
// Contract: call from a fixed-step hook (onFixedUpdate) or between frames, never from inside a
// Bullet callback. The physics package owns these objects: forces, velocities and ray casts are
// the caller's, but adding or removing them, their collision flags, shapes and user pointers are
// not. Ask again each step rather than keeping a world across steps.

#include <LinearMath/btScalar.h>

class btBoxShape;
class btCollisionObject;
class btDynamicsWorld;
class btRigidBody;
class btTransform;
class btVector3;

namespace stuntline {

class RigidBody;

namespace bullet {

// The body's Bullet rigid body: one object for the component's whole life, in the world or not.
btRigidBody& rigidBodyOf(const RigidBody& body);

// The world the body is registered in, from its enable until its disable (also before the next
// step has put it in); null while disabled, without a PhysicsWorld, or once the world is gone.
btDynamicsWorld* worldOf(const RigidBody& body);

// Where the segment from `from` to `to` first enters `box` placed at `at`, grown by `grow` on every
// side: the fraction of the way (above 0, at most 1) and the face's outward normal. Exact, where
// Bullet's convex ray tests lose boxes a few hundred metres across (level floors are such boxes);
// a segment that starts inside finds nothing, as Bullet's ray tests do.
bool rayEntersBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& at,
                  btScalar grow, btScalar& fraction, btVector3& normal);

// True when both objects move with one RigidBody (its solids and the triggers riding on it);
// objects of no body, such as static colliders, never match.
bool sameBody(const btCollisionObject& a, const btCollisionObject& b);

} // namespace bullet
} // namespace stuntline
