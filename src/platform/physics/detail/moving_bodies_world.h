#pragma once
// Bullet's dynamics world with its per-step passes over the bodies alone. Bullet walks every
// collision object several times a step (boxes, islands, kinematic state) though only bodies
// change there; a course of a hundred thousand still boxes made that most of a step. Static
// objects are placed by us, who update their boxes when we move them (world_step.cpp), and they
// keep the island tag a static object is given, so skipping them changes nothing else. Internal
// to the physics package.

#include <btBulletDynamicsCommon.h>

namespace stuntline::physics_detail {

class MovingBodiesWorld : public btDiscreteDynamicsWorld {
  public:
    MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* configuration);

    void updateAabbs() override;

  protected:
    void saveKinematicState(btScalar timeStep) override;
};

} // namespace stuntline::physics_detail
