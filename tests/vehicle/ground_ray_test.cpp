// The wheels' rays of one update: one pass over the broadphase finds what stands around the car
// for all of them, and each ray still hits what a ray of the broadphase's own would.

#include "platform/vehicle/detail/ground_raycaster.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace stuntline::vehicle_detail {
namespace {

struct CountingBroadphase : btDbvtBroadphase {
    int rays = 0;
    int boxes = 0;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& lo, const btVector3& hi) override {
        ++rays;
        btDbvtBroadphase::rayTest(from, to, callback, lo, hi);
    }
    void aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback) override {
        ++boxes;
        btDbvtBroadphase::aabbTest(lo, hi, callback);
    }
};

class GroundRay : public ::testing::Test {
  protected:
    GroundRay() {
        world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &configuration);
        // A road of 1 m steps, each 1 cm higher, and the chassis above step 5.
        for (int i = 0; i < 200; ++i)
            add(btVector3(float(i), -0.5f + 0.01f * float(i), 0), btVector3(0.5f, 0.5f, 2));
        chassis = add(btVector3(5, 1, 0), btVector3(1, 0.3f, 0.6f));
        world->updateAabbs();
    }
    btCollisionObject* add(const btVector3& at, const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects.back();
        o.setCollisionShape(shapes.back().get());
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world->addCollisionObject(&o);
        return &o;
    }
    ~GroundRay() override {
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    CountingBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btCollisionObject* chassis = nullptr;
};

TEST_F(GroundRay, OnePassFindsTheGroundUnderEveryWheel) {
    GroundRaycaster rays(chassis);
    rays.beginUpdate(world.get());
    const float wheelX[] = {4.2f, 4.2f, 5.8f, 5.8f};
    const float wheelZ[] = {-0.6f, 0.6f, -0.6f, 0.6f};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        const btVector3 from(wheelX[w], 0.9f, wheelZ[w]);
        const void* ground = rays.castRay(from, from - btVector3(0, 1.5f, 0), hit);
        ASSERT_NE(ground, nullptr);
        const int step = int(wheelX[w] + 0.5f);
        EXPECT_EQ(ground, objects[size_t(step)].get());
        EXPECT_NEAR(hit.m_hitPointInWorld.y(), 0.01f * float(step), 1e-4f);
        EXPECT_NEAR(hit.m_hitNormalInWorld.y(), 1.0f, 1e-5f);
    }
    EXPECT_EQ(broadphase.boxes, 1);
    EXPECT_EQ(broadphase.rays, 0);

    // A ray far from the car (a wheel torn off) asks the broadphase; the next update looks again.
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    const btVector3 far(150.0f, 3.0f, 0.0f);
    EXPECT_EQ(rays.castRay(far, far - btVector3(0, 5, 0), hit), objects[150].get());
    EXPECT_EQ(broadphase.rays, 1);
    rays.beginUpdate(world.get());
    EXPECT_NE(rays.castRay(btVector3(4.2f, 0.9f, 0), btVector3(4.2f, -0.6f, 0), hit), nullptr);
    EXPECT_EQ(broadphase.boxes, 2);
}

} // namespace
} // namespace stuntline::vehicle_detail
