// Same inputs, same binary: the same run, step for step, in a fresh engine and world.

#include "physics_fixture.h"

#include "platform/physics/convex_collider.h"
#include "platform/physics/mesh_collider.h"

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

// A ramp, a stack of boxes, a hull, a trigger that deactivates what enters it, and pushes on a
// script. Returns a hash of every dynamic pose after every frame.
uint64_t recordedRun(float push) {
    PhysicsScene s;
    s.ground();
    SceneObject& ramp = s.make("Ramp", glm::vec3(0.0f, 0.0f, 6.0f));
    ramp.addComponent<MeshCollider>(std::vector<glm::vec3>{{-3, 0, 0}, {3, 0, 0}, {3, 2, 4}, {-3, 2, 4}},
                                    std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
    std::vector<SceneObject*> bodies;
    for (int i = 0; i < 6; ++i)
        bodies.push_back(&s.box("Box" + std::to_string(i), glm::vec3(0.1f * i, 0.5f + 1.05f * i, 0.0f)));
    SceneObject& hull = s.make("Hull", glm::vec3(-4.0f, 3.0f, 0.0f));
    hull.addComponent<RigidBody>().setMass(2.0f);
    hull.addComponent<ConvexCollider>(
        std::vector<glm::vec3>{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1.5f, 0}});
    bodies.push_back(&hull);
    SceneObject& pit = s.make("Pit", glm::vec3(0.0f, 0.5f, 14.0f));
    pit.addComponent<BoxCollider>(glm::vec3(3.0f, 0.5f, 1.0f)).isTrigger = true;
    pit.addComponent<ContactRecorder>().onTrigger = [](SceneObject& other) { other.setActive(false); };

    uint64_t h = 1469598103934665603ull;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 60)
            bodies[0]->getComponent<RigidBody>()->addForce(glm::vec3(0, 0, push), ForceMode::Impulse);
        if (frame >= 100 && frame < 160) hull.getComponent<RigidBody>()->addForce(glm::vec3(0, 0, 40.0f));
        if (frame == 300) bodies[3]->setActive(false);
        if (frame == 360) bodies[3]->setActive(true);
        s.run(1);
        for (SceneObject* b : bodies) hashPose(h, b->transform().position(), b->transform().rotation());
    }
    return h;
}

TEST(Determinism, TheSameRunTwiceGivesTheSameHash) {
    uint64_t first = recordedRun(8.0f);
    uint64_t second = recordedRun(8.0f);
    EXPECT_EQ(first, second);
    // And the hash does see the simulation.
    EXPECT_NE(first, recordedRun(8.5f));
}

} // namespace
} // namespace stuntline::testing
