#pragma once
// The wheel ray of Bullet's raycast vehicle, seeing only solid ground: not the car itself, not
// anything moving with it, and not trigger volumes (a coin on the road is not a bump). Internal
// to the vehicle layer.

#include <btBulletDynamicsCommon.h>

namespace stuntline::vehicle_detail {

class GroundRaycaster : public btVehicleRaycaster {
  public:
    explicit GroundRaycaster(const btCollisionObject* chassis) : chassis_(chassis) {}
    // The world to cast in; set by the car before each update.
    btCollisionWorld* world = nullptr;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  private:
    const btCollisionObject* chassis_;
};

} // namespace stuntline::vehicle_detail
