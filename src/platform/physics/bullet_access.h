#pragma once
// The physics package's door for a package that drives Bullet itself (the vehicle's raycast car):
// the Bullet objects behind a RigidBody, without the package's insides. Game code never uses it.
//
// Contract: call from a fixed-step hook (onFixedUpdate) or between frames, never from inside a
// Bullet callback. The physics package owns these objects: forces, velocities and ray casts are
// the caller's, but adding or removing them, their collision flags, shapes and user pointers are
// not. Ask again each step rather than keeping a world across steps.

class btCollisionObject;
class btDynamicsWorld;
class btRigidBody;

namespace stuntline {

class RigidBody;

namespace bullet {

// The body's Bullet rigid body: one object for the component's whole life, in the world or not.
btRigidBody& rigidBodyOf(const RigidBody& body);

// The world the body is registered in, from its enable until its disable (also before the next
// step has put it in); null while disabled, without a PhysicsWorld, or once the world is gone.
btDynamicsWorld* worldOf(const RigidBody& body);

// True when both objects move with one RigidBody (its solids and the triggers riding on it);
// objects of no body, such as static colliders, never match.
bool sameBody(const btCollisionObject& a, const btCollisionObject& b);

} // namespace bullet
} // namespace stuntline
