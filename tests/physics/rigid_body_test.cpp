// Rigid bodies: integration, forces, velocity, kinematic following, teleports, activation.

#include "physics_fixture.h"

#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stuntline::testing {
namespace {

// Length of one physics step. At time scale 1 each engine frame runs one step, so 60 frames make
// one second, and a speed v moves a body by v * kDt per frame.
constexpr float kDt = 1.0f / 60.0f;

TEST(RigidBody, FallsUnderGravityAndWritesItsPoseBack) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 100.0f, 0.0f));
    s.run(60);
    // Semi-implicit Euler: after n steps v = -g n dt and the drop is g dt^2 n (n + 1) / 2.
    auto* body = b.getComponent<RigidBody>();
    EXPECT_NEAR(body->linearVelocity().y, -9.81f, 1e-3f);
    // The drop comes to about 4.987, where the continuous formula g t^2 / 2 would give 4.905. The
    // tolerance is tight enough to tell the two apart, so a change of integrator or step length
    // fails here.
    EXPECT_NEAR(b.transform().position().y, 100.0f - 9.81f * kDt * kDt * 60 * 61 / 2, 1e-3f);
    EXPECT_EQ(s.world->stepCount(), 60);
}

TEST(RigidBody, LandsAndRestsOnStaticGround) {
    PhysicsScene s;
    s.ground();
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 3.0f, 0.0f));
    // The fall of 2.5 units takes about 0.7 s, which leaves over 3 s of the 4 to settle. The
    // centre then sits one half extent above the ground, with 0.02 allowed for solver error.
    s.run(240);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(b.getComponent<RigidBody>()->linearVelocity()), 0.05f);
}

// Expected values for a push of 4 along x on a body of mass 2, starting at rest without gravity.
// Other numbers in the test body need new ones here.
struct ForceCase {
    ForceMode mode;
    float beforeStep; // x velocity right after the call
    float afterStep;  // x velocity after one step
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheirModeSays) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 10.0f, 0.0f), 2.0f);
    auto* body = b.getComponent<RigidBody>();
    body->setUseGravity(false);
    s.run(1);
    body->addForce(glm::vec3(4.0f, 0.0f, 0.0f), GetParam().mode);
    EXPECT_NEAR(body->linearVelocity().x, GetParam().beforeStep, 1e-5f);
    s.run(1);
    EXPECT_NEAR(body->linearVelocity().x, GetParam().afterStep, 1e-5f);
    // Nothing carries over: a force lasts one step.
    s.run(3);
    EXPECT_NEAR(body->linearVelocity().x, GetParam().afterStep, 1e-5f);
}

// Force and Acceleration wait for the step and scale with its length: 4 / 2 / 60 = 0.033 and 4 /
// 60 = 0.067. Impulse and VelocityChange act at once and ignore it: 4 / 2 = 2 and 4. Only Force
// and Impulse divide by mass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.0f, 4.0f / 2.0f * kDt},
                                           ForceCase{ForceMode::Acceleration, 0.0f, 4.0f * kDt},
                                           ForceCase{ForceMode::Impulse, 2.0f, 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 4.0f, 4.0f}));

TEST(RigidBody, ForcesAddedBetweenStepsAccumulate) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 10.0f, 0.0f), 1.0f);
    auto* body = b.getComponent<RigidBody>();
    body->setUseGravity(false);
    s.run(1);
    body->addForce(glm::vec3(0.0f, 0.0f, 60.0f));
    body->addForce(glm::vec3(0.0f, 0.0f, 60.0f));
    s.run(1);
    // (60 + 60) / 60 = 2 for mass 1. If the second call replaced the first, this would read 1.
    EXPECT_NEAR(body->linearVelocity().z, 2.0f, 1e-4f);
}

TEST(RigidBody, VelocitiesReadBackAndMoveTheBody) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 10.0f, 0.0f));
    auto* body = b.getComponent<RigidBody>();
    body->setUseGravity(false);
    body->setLinearVelocity(glm::vec3(3.0f, 0.0f, -1.0f));
    body->setAngularVelocity(glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(body->linearVelocity(), glm::vec3(3.0f, 0.0f, -1.0f));
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f, 2.0f, 0.0f));
    s.run(60);
    EXPECT_NEAR(b.transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(b.transform().position().z, -1.0f, 1e-3f);
    // glm::angle gives the whole rotation angle without its axis. It serves as yaw because the
    // spin is about y alone, and one second at 2 rad/s stays below pi.
    float yaw = glm::angle(b.transform().rotation());
    EXPECT_NEAR(yaw, 2.0f, 1e-2f);
}

TEST(RigidBody, TimeScaleZeroRunsNoStep) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 10.0f, 0.0f));
    s.run(5);
    glm::vec3 held = b.transform().position();
    s.engine.setTimeScale(0.0f);
    s.run(30);
    // Exact equality is intended: with no step run, nothing may rewrite the pose, not even with a
    // rounding difference.
    EXPECT_EQ(b.transform().position(), held);
    EXPECT_EQ(s.world->stepCount(), 5);
    s.engine.setTimeScale(1.0f);
    s.run(1);
    EXPECT_LT(b.transform().position().y, held.y);
}

TEST(RigidBody, KinematicFollowsItsTransformAndPushesDynamicBodies) {
    PhysicsScene s;
    s.ground();
    SceneObject& pusher = s.box("Pusher", glm::vec3(-3.0f, 0.6f, 0.0f));
    pusher.getComponent<RigidBody>()->setKinematic(true);
    SceneObject& crate = s.box("Crate", glm::vec3(0.0f, 0.5f, 0.0f));
    s.run(10);
    for (int i = 0; i < 90; ++i) {
        // Moves 0.05 per frame, or 3 units per second, from -3 to 1.5. The boxes meet when the
        // pusher is at -1, after 40 frames, and the rest of the way the crate is shoved ahead of
        // it. Gravity is left on, so the unchanged y shows that a kinematic body ignores it.
        pusher.transform().localPosition.x += 0.05f;
        s.run(1);
    }
    // Where game code put it, untouched by gravity or the crate.
    EXPECT_NEAR(pusher.transform().position().x, -3.0f + 90 * 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(pusher.transform().position().y, 0.6f);
    EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST(RigidBody, TeleportsKeepOrStopTheBody) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 10.0f, 0.0f));
    auto* body = b.getComponent<RigidBody>();
    body->setUseGravity(false);
    body->setLinearVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    s.run(2);

    body->setPosition(glm::vec3(50.0f, 5.0f, 0.0f));
    // Checked before any frame runs: setPosition must update the transform at once, not at the
    // next step. The velocity survives, so the following step adds 1 * kDt to x = 50.
    EXPECT_EQ(b.transform().position(), glm::vec3(50.0f, 5.0f, 0.0f));
    s.run(1);
    EXPECT_NEAR(b.transform().position().x, 50.0f + kDt, 1e-4f);

    // The last argument asks for the body to be stopped. With gravity off it then stays exactly
    // where it was put, so the height and the 1 rad turn can be checked after a step.
    body->teleport(glm::vec3(0.0f, 20.0f, 0.0f), glm::angleAxis(1.0f, glm::vec3(0, 1, 0)), true);
    s.run(1);
    EXPECT_EQ(body->linearVelocity(), glm::vec3(0.0f));
    EXPECT_NEAR(b.transform().position().y, 20.0f, 1e-5f);
    EXPECT_NEAR(glm::angle(b.transform().rotation()), 1.0f, 1e-4f);
}

TEST(RigidBody, GameCodeMovingTheTransformTeleportsTheBody) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 10.0f, 0.0f));
    auto* body = b.getComponent<RigidBody>();
    body->setUseGravity(false);
    body->setLinearVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    s.run(2);
    // A dynamic body normally writes the transform, yet a change made from outside wins at the
    // next step. The jump of about 7 units counts as a relocation, not as motion: the velocity is
    // still 1, and x ends at -7 + kDt.
    b.transform().localPosition = glm::vec3(-7.0f, 3.0f, 0.0f);
    s.run(1);
    EXPECT_NEAR(b.transform().position().x, -7.0f + kDt, 1e-4f);
    EXPECT_NEAR(b.transform().position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(body->linearVelocity().x, 1.0f, 1e-5f);
}

TEST(RigidBody, DeactivatedBodyLeavesTheWorldAndComesBackAtRest) {
    PhysicsScene s;
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 50.0f, 0.0f));
    auto* body = b.getComponent<RigidBody>();
    s.run(30);
    ASSERT_EQ(s.world->bodyCount(), 1u);
    glm::vec3 where = b.transform().position();

    b.setActive(false);
    // The body leaves within the setActive call, with no frame needed in between.
    EXPECT_EQ(s.world->bodyCount(), 0u);
    EXPECT_FALSE(body->simulated());
    s.run(30);
    EXPECT_EQ(b.transform().position(), where);

    b.setActive(true);
    // Velocity is reset on every enable; the game restores it if it wants to.
    EXPECT_EQ(body->linearVelocity(), glm::vec3(0.0f));
    // Must come after setActive(true), which clears the velocity. One step of gravity takes only
    // 0.16 off the 5, so the body rises by about 0.08 and ends above where it was held.
    body->setLinearVelocity(glm::vec3(0.0f, 5.0f, 0.0f));
    s.run(1);
    EXPECT_TRUE(body->simulated());
    EXPECT_GT(b.transform().position().y, where.y);
}

TEST(RigidBody, CentreOfMassOffsetKeepsTheObjectPose) {
    PhysicsScene s;
    s.ground();
    SceneObject& low = s.box("Low", glm::vec3(0.0f, 2.0f, 0.0f));
    low.getComponent<RigidBody>()->setCenterOfMass(glm::vec3(0.0f, -0.4f, 0.0f));
    SceneObject& spin = s.box("Spin", glm::vec3(10.0f, 5.0f, 0.0f));
    auto* spinBody = spin.getComponent<RigidBody>();
    spinBody->setCenterOfMass(glm::vec3(1.0f, 0.0f, 0.0f));
    spinBody->setUseGravity(false);
    spinBody->setAngularVelocity(glm::vec3(0.0f, 0.0f, 3.0f));
    // The object starts unrotated, so the local offset can be added directly, giving (11, 5, 0).
    // In the loop the offset has to be turned by the current rotation first. At 3 rad/s the 240
    // frames cover 12 rad, almost two full turns.
    glm::vec3 pivot = spin.transform().position() + glm::vec3(1.0f, 0.0f, 0.0f);

    for (int i = 0; i < 240; ++i) {
        s.run(1);
        // A free body turns about its centre of mass, not its object's origin.
        glm::vec3 com =
            spin.transform().position() + spin.transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        ASSERT_NEAR(glm::length(com - pivot), 0.0f, 1e-3f) << "step " << i;
    }
    // The lowered centre of mass must not leak into the object's pose: the origin rests at the
    // half extent of 0.5, not shifted by 0.4.
    EXPECT_NEAR(low.transform().position().y, 0.5f, 0.02f);
}

TEST(RigidBody, ChildCollidersMoveWithTheBodyAndReportToIt) {
    PhysicsScene s;
    s.ground();
    SceneObject& car = s.make("Car", glm::vec3(0.0f, 3.0f, 0.0f));
    auto& heard = car.addComponent<ContactRecorder>();
    // The car has no collider of its own. The two child boxes supply its shape and must join this
    // one body, so the car lands at y = 0.5 with its children still one unit to each side.
    car.addComponent<RigidBody>();
    SceneObject& left = s.make("Left", glm::vec3(-1.0f, 3.0f, 0.0f), &car);
    left.addComponent<BoxCollider>(glm::vec3(0.5f));
    auto& leftHeard = left.addComponent<ContactRecorder>();
    SceneObject& right = s.make("Right", glm::vec3(1.0f, 3.0f, 0.0f), &car);
    right.addComponent<BoxCollider>(glm::vec3(0.5f));
    s.run(240);
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(left.transform().position().x, -1.0f, 0.02f);
    // Both child boxes touch the ground: one pair, one call, on the body's object.
    EXPECT_EQ(heard.collisions, std::vector<std::string>{"Ground"});
    // A solid contact goes to the object with the body, even though it was this child's collider
    // that touched the ground.
    EXPECT_TRUE(leftHeard.collisions.empty());
    EXPECT_EQ(s.world->bodyCount(), 1u);
}

TEST(RigidBody, ColliderAddedBeforeItsBodyStillJoinsIt) {
    PhysicsScene s;
    s.ground();
    SceneObject& b = s.make("Box", glm::vec3(0.0f, 3.0f, 0.0f));
    b.addComponent<BoxCollider>(glm::vec3(0.5f));
    b.addComponent<RigidBody>();
    s.run(240);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    // One body, one static ground: the box made no static object of its own.
    EXPECT_EQ(s.world->objectCount(), 2u);
}

TEST(RigidBody, ASceneLoadTakesItsBodiesOut) {
    PhysicsScene s;
    s.engine.scenes().add("next", [](Scene&) {});
    s.ground();
    s.box("Box", glm::vec3(0.0f, 3.0f, 0.0f));
    s.run(5);
    s.engine.scenes().load("next");
    // The load is given a frame to take effect before the counts are checked. Both the box and the
    // static ground must be gone by then, so references to the old scene's objects are not used
    // again.
    s.run(1);
    EXPECT_EQ(s.world->bodyCount(), 0u);
    EXPECT_EQ(s.world->objectCount(), 0u);
    SceneObject& b = s.box("Again", glm::vec3(0.0f, 3.0f, 0.0f));
    // Shows that the same world still steps after the load: half a second of free fall takes the
    // new box from 3 to about 1.73.
    s.run(30);
    EXPECT_LT(b.transform().position().y, 2.0f);
}

TEST(RigidBody, WorldDestroyedFirstLeavesComponentsSafe) {
    PhysicsScene s;
    s.ground();
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 3.0f, 0.0f));
    s.run(5);
    // Each fixture is torn down in this order too: world belongs to the derived PhysicsScene, so
    // it is destroyed before the EngineStack base. Stepping, enabling, disabling and destroying
    // must therefore all cope with a missing world.
    s.world.reset();
    s.run(5); // the hook does nothing now
    b.setActive(false);
    b.setActive(true);
    s.engine.destroy(b);
    s.run(1);
    // The world has to withdraw itself from the engine's services when it is destroyed, or a
    // lookup would return a dangling pointer.
    EXPECT_EQ(s.engine.service<PhysicsWorld>(), nullptr);
}

} // namespace
} // namespace stuntline::testing
