// Static colliders entering the world in one step: a few go into Bullet in the order they were
// placed, thousands (a course loading) in an order that keeps the broadphase fast. Contacts,
// triggers and removals must not tell the two apart.

#include "physics_fixture.h"

#include "platform/physics/detail/world_impl.h"

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

class StaticBatch : public ::testing::TestWithParam<int> {};

// A floor of 2 m tiles along x, a trigger over one of them, a box dropped through the trigger
// and one dropped straight onto another tile; then that tile is switched off.
TEST_P(StaticBatch, CollidesTriggersAndLetsGoTheSameAtAnySize) {
    const int tiles = GetParam();
    PhysicsScene s;
    std::vector<SceneObject*> floor;
    for (int k = 0; k < tiles; ++k) {
        SceneObject& t = s.make("Tile" + std::to_string(k), glm::vec3(2.0f * float(k), -0.5f, 0.0f));
        t.addComponent<BoxCollider>(glm::vec3(1.0f, 0.5f, 1.0f)).followsTransform = false;
        floor.push_back(&t);
    }
    const int gate = tiles / 2;
    const int landing = tiles * 3 / 4;
    SceneObject& zone = s.make("Zone", glm::vec3(2.0f * float(gate), 2.0f, 0.0f));
    zone.addComponent<BoxCollider>(glm::vec3(0.9f, 0.5f, 0.9f)).isTrigger = true;
    SceneObject& through = s.box("Through", glm::vec3(2.0f * float(gate), 4.0f, 0.0f), 1.0f, glm::vec3(0.4f));
    auto& throughHeard = through.addComponent<ContactRecorder>();
    SceneObject& dropped = s.box("Dropped", glm::vec3(2.0f * float(landing), 1.0f, 0.0f), 1.0f, glm::vec3(0.4f));
    dropped.getComponent<RigidBody>()->setSleepingAllowed(false);
    auto& droppedHeard = dropped.addComponent<ContactRecorder>();

    s.run(90);
    EXPECT_EQ(s.world->objectCount(), size_t(tiles) + 3);
    EXPECT_EQ(throughHeard.triggers, std::vector<std::string>{"Zone"});
    EXPECT_EQ(throughHeard.collisions, std::vector<std::string>{"Tile" + std::to_string(gate)});
    EXPECT_EQ(droppedHeard.collisions, std::vector<std::string>{"Tile" + std::to_string(landing)});
    EXPECT_NEAR(dropped.transform().position().y, 0.4f, 0.02f);

    floor[size_t(landing)]->setActive(false);
    s.run(60);
    EXPECT_EQ(s.world->objectCount(), size_t(tiles) + 2);
    EXPECT_LT(dropped.transform().position().y, -1.0f) << "its tile is gone from the world";
    EXPECT_EQ(s.count(LogLevel::Error), 0);
}

// A still course around one box that moves, one trigger riding on it and one static collider that
// follows its Transform: a step looks at those, and Bullet leaves the course's boxes alone.
TEST(StillCourse, AStepLooksAtWhatMovesOnly) {
    constexpr int kTiles = 3000;
    PhysicsScene s;
    std::vector<SceneObject*> floor;
    for (int k = 0; k < kTiles; ++k) {
        SceneObject& t = s.make("Tile" + std::to_string(k), glm::vec3(2.0f * float(k), -0.5f, 0.0f));
        t.addComponent<BoxCollider>(glm::vec3(1.0f, 0.5f, 1.0f)).followsTransform = false;
        floor.push_back(&t);
    }
    SceneObject& car = s.box("Car", glm::vec3(20.0f, 1.0f, 0.0f), 1.0f, glm::vec3(0.4f));
    car.getComponent<RigidBody>()->setSleepingAllowed(false);
    SceneObject& sensor = s.make("Sensor", glm::vec3(0.0f, 0.5f, 0.0f));
    sensor.setParent(&car, false);
    sensor.addComponent<BoxCollider>(glm::vec3(0.2f)).isTrigger = true;
    SceneObject& lift = s.make("Lift", glm::vec3(40.0f, 0.5f, 0.0f));
    lift.addComponent<BoxCollider>(glm::vec3(1.0f, 0.1f, 1.0f));
    s.run(30);
    EXPECT_LE(s.world->lastStepLooks(), 4u) << "the car twice (sync, poses in), its sensor, the lift";

    // What changes is still seen: a tile switched to a trigger lets the car through.
    SceneObject& under = *floor[10];
    under.getComponent<BoxCollider>()->isTrigger = true;
    s.run(60);
    EXPECT_LT(car.transform().position().y, -1.0f);
    EXPECT_LE(s.world->lastStepLooks(), 4u);

    // Bullet recomputes no still box, even one woken by what left it.
    btCollisionObject& tile = *floor[1]->getComponent<BoxCollider>()->state().object;
    tile.activate(true);
    const btVector3 before = tile.getBroadphaseHandle()->m_aabbMin;
    tile.getWorldTransform().setOrigin(tile.getWorldTransform().getOrigin() + btVector3(0, 50, 0));
    s.run(1);
    EXPECT_EQ(tile.getBroadphaseHandle()->m_aabbMin, before);
    EXPECT_EQ(s.count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StaticBatch, ::testing::Values(3, 3000),
                         [](const auto& info) { return std::to_string(info.param) + "_tiles"; });

} // namespace
} // namespace stuntline::testing
