#pragma once
// The physics layer's insides: the Bullet world and the per-component records that tie Bullet
// objects to bodies and colliders. Internal to the physics package; other packages that drive
// Bullet go through bullet_access.h.
//
// Ownership: components own their records (BodyState, ColliderState) and the Bullet objects in
// them; the WorldImpl owns the Bullet world and lists the records that are registered. Records
// hold the world weakly, so whichever goes first, nothing dangles: a record whose world is gone
// only frees its own Bullet objects.

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace stuntline {
class Component;
class Log;
class PhysicsCollider;
class RigidBody;
} // namespace stuntline

namespace stuntline::physics_detail {

struct BodyState;
struct WorldImpl;

// Collision filter groups. Rays use Bullet's default group (1), so every solid mask holds it.
enum FilterGroup : int {
    kDynamicGroup = 1,
    kStaticGroup = 2,
    kKinematicGroup = 4,
    kTriggerGroup = 16,     // static triggers
    kBodyTriggerGroup = 32, // triggers that move with a body
};

// What a Bullet object stands for in contacts: its user pointer.
struct ContactSide {
    uint64_t id = 0;                 // given each time it enters the world
    const BodyState* body = nullptr; // the body it moves with; pairs within one body are skipped
    Ref<SceneObject> receiver;       // whose components hear about its contacts
    Ref<SceneObject> identity;       // what the other side is told it touched
    bool trigger = false;
};

// A shape a collider built, with whatever the shape points into.
struct BuiltShape {
    // Declared so the shape goes first: it points into the mesh, which points into the arrays.
    std::vector<int> indices;
    std::vector<btScalar> vertices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 center{0.0f};  // local offset of the shape's origin
    bool staticOnly = false; // triangle meshes: never part of a dynamic body
};

struct ColliderState {
    explicit ColliderState(PhysicsCollider& owner) : component(owner) {}
    ~ColliderState();

    PhysicsCollider& component;
    std::weak_ptr<WorldImpl> world;
    bool registered = false;
    size_t slot = 0;        // its place in the world's list while registered
    static constexpr size_t kNoSlot = size_t(-1);
    size_t attentionSlot = kNoSlot; // its place in the world's list for the next sync
    size_t moverSlot = kNoSlot;     // its place in the world's list of what each step follows
    bool shapeDirty = true; // build the shape at the next sync
    bool refused = false;   // the last build failed: out until changed or enabled again
    BuiltShape built;
    btVector3 appliedScale{1, 1, 1};

    // Where it is placed. A solid collider of a body is a child of the body's compound; a
    // trigger of a body and every static collider have their own object.
    bool placed = false;
    BodyState* owner = nullptr;
    bool placedTrigger = false;
    bool placedKinematicOwner = false;
    bool inert = false; // placed but refused by its owner (a mesh under a dynamic body)
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    ContactSide side;
    btTransform localToBody = btTransform::getIdentity(); // triggers of a body
    glm::mat4 placedMatrix{0.0f};                         // static: the world matrix it was placed with
};

struct BodyState {
    explicit BodyState(RigidBody& owner);
    ~BodyState();

    RigidBody& component;
    std::weak_ptr<WorldImpl> world;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids;
    std::vector<ColliderState*> triggers;

    float mass = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    bool sleepingAllowed = true;
    glm::vec3 centerOfMass{0.0f};

    bool registered = false;
    bool inWorld = false;
    bool massDirty = true;
    bool flagsDirty = false;  // kinematic switched: leave and re-enter the world
    bool framesDirty = false; // centre of mass moved: re-place the colliders
    // The local pose the last write-back (or teleport) left in the Transform; anything else there
    // at the next step was put by game code.
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Kinematic: the world pose last followed.
    glm::vec3 followedPosition{0.0f};
    glm::quat followedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    ContactSide side;

    // The body frame (centre of mass) for an object pose.
    btTransform frameFor(const glm::vec3& position, const glm::quat& rotation) const;
    btTransform frameFromObject() const;
    void applyMassProps();
    void applyActivation();
    // Moves the Bullet body to its object's pose and records it as written.
    void placeAtObject();
};

// Pair of ContactSide ids, smaller first.
struct PairKey {
    uint64_t a = 0;
    uint64_t b = 0;
    auto operator<=>(const PairKey&) const = default;
};

class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldImpl : std::enable_shared_from_this<WorldImpl> {
    explicit WorldImpl(Log& log);
    ~WorldImpl();

    Log& log;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;

    std::vector<BodyState*> bodies;        // registration order
    std::vector<ColliderState*> colliders; // registration order; null where one left
    size_t colliderHoles = 0;
    // Colliders the next sync looks at: registered, changed, or around a body that came, went
    // or changed; null where one left. The rest of a course is not looked at again.
    std::vector<ColliderState*> attention;
    // Colliders with an object of their own that each step moves: triggers of a body and static
    // colliders that follow their Transform; null where one left.
    std::vector<ColliderState*> movers;
    size_t moverHoles = 0;
    bool dirty = false; // a body changed: sync looks at the bodies
    std::vector<PairKey> touching; // sorted; pairs in contact after the last step
    uint64_t nextId = 1;
    int64_t steps = 0;
    size_t looks = 0; // bodies and colliders the last step's sync and poses in looked at
    size_t bodiesInWorld = 0;

    // Collision objects placed in this sync, entering Bullet together at its end.
    struct PendingObject {
        ColliderState* collider;
        int group;
        int mask;
        bool isStatic;
    };
    std::vector<PendingObject> pendingObjects;
    // Up to this many static objects in one sync enter in the order they were placed, as ever
    // (the broadphase's cost is small there); a larger batch, a course loading, enters in the
    // order that keeps the broadphase tree balanced (broadphase_order.h).
    static constexpr size_t kArrivalOrderUpTo = 2048;

    // Registration (world_registration.cpp): an enabled component is listed at once and joins
    // Bullet at the next sync; a disabled one leaves both at once.
    void registerBody(BodyState& body);
    // `leaving`: the body or the world is being destroyed, so the object tree is not walked.
    void unregisterBody(BodyState& body, bool leaving = false);
    void registerCollider(ColliderState& collider);
    void unregisterCollider(ColliderState& collider);
    // Brings the Bullet world up to date with the registered components.
    void sync();
    // Puts a registered collider on the next sync's list.
    void attend(ColliderState& collider);

    // The step (world_step.cpp): sync, poses in, simulate, poses out, contacts delivered.
    void step(float seconds);

    void updateAabb(btCollisionObject& object);
    // Forgets the pairs of a side that left the world, so touching again is new.
    void purge(uint64_t id);

  private:
    void addBody(BodyState& body);
    void removeBody(BodyState& body);
    BodyState* findOwner(const ColliderState& collider) const;
    void rebuildShape(ColliderState& collider);
    void place(ColliderState& collider, BodyState* owner, bool trigger);
    void unplace(ColliderState& collider);
    void placeStatic(ColliderState& collider, const glm::mat4& world);
    // Bullet lets a body sleep on in the air when what it rests on leaves: wake what touches it.
    void wakeTouching(const btCollisionObject& object);
    void compactColliders();
    void attendAround(BodyState& body);
    void addMover(ColliderState& collider);
    void removeMover(ColliderState& collider);
    void addPendingObjects();

    void prepare();
    void writeBack();
    void collectAndDeliver();
};

// Detaches a collider from its body without a world (the world is gone).
void detachLocally(ColliderState& collider);

// How error lines name a component: its object's path, quoted.
std::string describe(const Component& component);

} // namespace stuntline::physics_detail
