#pragma once
// The wheel ray of Bullet's raycast vehicle, seeing only solid ground: not the car itself, not
// anything moving with it, and not trigger volumes (a coin on the road is not a bump). Internal
// to the vehicle layer.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace stuntline::vehicle_detail {

class GroundRaycaster : public btVehicleRaycaster {
  public:
    explicit GroundRaycaster(const btCollisionObject* chassis) : chassis_(chassis) {}
    // The world to cast in; called by the car before each update of its wheels.
    void beginUpdate(btCollisionWorld* world);

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  private:
    void gatherAround(const btVector3& from, const btVector3& to);

    const btCollisionObject* chassis_;
    btCollisionWorld* world_ = nullptr;
    // What stands around the car in this update, found in one pass over the broadphase for all
    // its wheels; a ray that leaves the box asks the broadphase itself.
    bool gathered_ = false;
    btVector3 nearMin_{0, 0, 0};
    btVector3 nearMax_{0, 0, 0};
    std::vector<btBroadphaseProxy*> near_;
};

} // namespace stuntline::vehicle_detail
