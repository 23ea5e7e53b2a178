#include "platform/physics/detail/moving_bodies_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>
#include <vector>

namespace stuntline::physics_detail {

namespace {

// The island passes over the world's bodies in the order of the world's own array, as Bullet's
// pass over every object meets them; static and kinematic objects keep the tags they were given.
class MovingIslands : public btSimulationIslandManager {
  public:
    explicit MovingIslands(btDiscreteDynamicsWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const auto& bodies = world_.getNonStaticRigidBodies();
        ordered_.assign(&bodies[0], &bodies[0] + bodies.size());
        std::sort(ordered_.begin(), ordered_.end(), [](const btRigidBody* a, const btRigidBody* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        int index = 0;
        for (btRigidBody* body : ordered_) {
            if (!body->isStaticOrKinematicObject()) body->setIslandTag(index++);
            body->setCompanionId(-1);
            body->setHitFraction(btScalar(1));
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld* /*colWorld*/) override {
        int index = 0;
        for (btRigidBody* body : ordered_) {
            if (!body->isStaticOrKinematicObject()) {
                body->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
                body->setCompanionId(-1);
                ++index;
            } else {
                body->setIslandTag(-1);
                body->setCompanionId(-2);
            }
        }
    }

  private:
    btDiscreteDynamicsWorld& world_;
    std::vector<btRigidBody*> ordered_;
};

} // namespace

MovingBodiesWorld::MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                     btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Allocated as Bullet allocates its own, which it frees in its destructor.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands(*this);
}

void MovingBodiesWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (m_forceUpdateAllAabbs || body->isActive()) updateSingleAabb(body);
    }
}

void MovingBodiesWorld::saveKinematicState(btScalar timeStep) {
    // A body switched to kinematic leaves the world and enters again, so it is listed here.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

} // namespace stuntline::physics_detail
