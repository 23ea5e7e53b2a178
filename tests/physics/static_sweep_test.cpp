// A sphere swept against the solids that stand still: what it sees, and where it stops.

#include "physics_fixture.h"

#include "platform/physics/convex_collider.h"
#include "platform/physics/static_sweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace stuntline::testing {
namespace {

// A sphere of radius 0.5 from (0, 1, -10) to (0, 1, 10), and one thing at the origin in its way.
TEST(StaticSweep, StopsAtStandingSolidsAndPassesTriggersAndMovingBodies) {
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&)> make;
        float stops; // fraction of the way; 1 when nothing is met
    };
    const float nothing = 1.0f;
    const Case cases[] = {
        // A wall 1 m thick: met 0.5 m before its face at z = -0.5.
        {"box", [](PhysicsScene& s) { s.make("Wall").addComponent<BoxCollider>(glm::vec3(5.0f, 5.0f, 0.5f)); },
         (10.0f - 1.0f) / 20.0f},
        // A floor-sized box, as a level's: found exactly all the same.
        {"huge box",
         [](PhysicsScene& s) {
             s.make("Slab", glm::vec3(0.0f, 0.0f, 399.5f)).addComponent<BoxCollider>(glm::vec3(400.0f));
         },
         (10.0f - 1.0f) / 20.0f},
        {"convex",
         [](PhysicsScene& s) {
             std::vector<glm::vec3> corners;
             for (float x : {-5.0f, 5.0f})
                 for (float y : {-5.0f, 5.0f})
                     for (float z : {-0.5f, 0.5f}) corners.emplace_back(x, y, z);
             s.make("Hull").addComponent<ConvexCollider>(corners);
         },
         (10.0f - 1.0f) / 20.0f},
        {"trigger",
         [](PhysicsScene& s) { s.make("Volume").addComponent<BoxCollider>(glm::vec3(5.0f)).isTrigger = true; },
         nothing},
        {"moving body", [](PhysicsScene& s) { s.box("Crate", glm::vec3(0.0f, 1.0f, 0.0f), 1.0f, glm::vec3(1.0f)); },
         nothing},
        {"kinematic body",
         [](PhysicsScene& s) {
             SceneObject& o = s.make("Platform");
             o.addComponent<RigidBody>().setKinematic(true);
             o.addComponent<BoxCollider>(glm::vec3(5.0f, 5.0f, 0.5f));
         },
         (10.0f - 1.0f) / 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.world->setGravity(glm::vec3(0.0f));
        c.make(s);
        s.run(1);
        EXPECT_NEAR(sweepSphereAgainstStatics(*s.world, {0, 1, -10}, {0, 1, 10}, 0.5f), c.stops, 0.01f);
    }
}

TEST(StaticSweep, StartingInsideOrGoingNowhereFindsNothingAndBadValuesAreHarmless) {
    PhysicsScene s;
    s.make("Wall").addComponent<BoxCollider>(glm::vec3(5.0f, 5.0f, 0.5f));
    s.run(1);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sweepSphereAgainstStatics(*s.world, {0, 1, 0}, {0, 1, 10}, 0.5f), 1.0f) << "from inside";
    EXPECT_EQ(sweepSphereAgainstStatics(*s.world, {0, 1, -3}, {0, 1, -3}, 0.5f), 1.0f) << "no way at all";
    EXPECT_EQ(sweepSphereAgainstStatics(*s.world, {0, 1, -10}, {0, 1, inf}, 0.5f), 1.0f);
    EXPECT_EQ(sweepSphereAgainstStatics(*s.world, {nan, 1, -10}, {0, 1, 10}, 0.5f), 1.0f);
    EXPECT_NEAR(sweepSphereAgainstStatics(*s.world, {0, 1, -10}, {0, 1, 10}, nan), 9.5f / 20.0f, 0.01f) << "a point";
    EXPECT_NEAR(sweepSphereAgainstStatics(*s.world, {0, 1, -10}, {0, 1, 10}, -1.0f), 9.5f / 20.0f, 0.01f);
}

} // namespace
} // namespace stuntline::testing
