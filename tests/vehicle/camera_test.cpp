// The chase camera and the steering wheel widget.

#include "vehicle_fixture.h"

#include "platform/physics/mesh_collider.h"
#include "platform/vehicle/chase_camera.h"

#include <functional>

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

// Checks a camera that trails a target object and a steering wheel widget that turns drags into a
// steer value. The camera scene holds a target at x = 10, turned so that its forward is +x, and a
// camera that follows nothing until a test gives it that target. Tests then move, swap or destroy
// objects, run frames of 1/60 s and compare the camera with a resting place worked out from the
// target's current transform. One test follows a driving car instead, and the wheel is turned by
// direct drag calls.
struct CameraScene : PhysicsScene {
    SceneObject& target = make("Target", glm::vec3(10.0f, 0.0f, 0.0f));
    SceneObject& rig = make("Camera");
    // Members are built in declaration order, so rig has to stay above the camera that is added to
    // it.
    ChaseCamera& camera = rig.addComponent<ChaseCamera>();

    CameraScene() { target.transform().setRotation(glm::angleAxis(1.5708f, glm::vec3(0, 1, 0))); }

    // Behind the target by the camera's distance and above it by its height: from (10, 0, 0)
    // facing +x, 6.5 back and 2.5 up give (3.5, 2.5, 0). It reads only the target member, so a
    // test that follows another object must work out its own place.
    glm::vec3 restingPlace() const {
        return target.transform().position() - target.transform().forward() * camera.distance +
               glm::vec3(0.0f, camera.height, 0.0f);
    }
    // A dot product above 0.9999 allows the view to miss the focus point by about 0.8 degrees.
    bool looksAtTarget() const {
        glm::vec3 focus = target.transform().position() + glm::vec3(0.0f, camera.lookHeight, 0.0f);
        glm::vec3 to = glm::normalize(focus - rig.transform().position());
        return glm::dot(rig.transform().forward(), to) > 0.9999f;
    }
};

TEST(ChaseCamera, SnapsBehindAndAboveItsTargetAndLooksAtIt) {
    CameraScene s;
    s.camera.target = Ref<SceneObject>(s.target);
    s.run(1);
    EXPECT_LT(glm::length(s.rig.transform().position() - s.restingPlace()), 1e-4f);
    EXPECT_TRUE(s.looksAtTarget());
    EXPECT_NEAR(s.rig.transform().up().y, 1.0f, 0.1f) << "no roll";
}

TEST(ChaseCamera, EasesAfterAMovingTarget) {
    CameraScene s;
    s.camera.target = Ref<SceneObject>(s.target);
    s.run(1);
    glm::vec3 before = s.rig.transform().position();
    s.target.transform().localPosition += glm::vec3(10.0f, 0.0f, 0.0f);
    // One frame after a jump of 10 the camera must have started to move but covered less than half
    // the way, which rules out both a freeze and a snap. The view has to be on the target already,
    // while the position still lags.
    s.run(1);
    float moved = glm::length(s.rig.transform().position() - before);
    EXPECT_GT(moved, 0.1f);
    EXPECT_LT(moved, 5.0f);
    EXPECT_TRUE(s.looksAtTarget());
    s.run(120);
    EXPECT_LT(glm::length(s.rig.transform().position() - s.restingPlace()), 0.05f);
}

TEST(ChaseCamera, HoldsStillWhenDisabledOrPaused) {
    CameraScene s;
    s.camera.target = Ref<SceneObject>(s.target);
    s.run(1);
    glm::vec3 at = s.rig.transform().position();
    s.target.transform().localPosition.x += 20.0f;
    // The target is 20 away by now, so a single camera update would show. That is why the
    // positions are compared exactly, without a tolerance.
    s.camera.setEnabled(false);
    s.run(30);
    EXPECT_EQ(s.rig.transform().position(), at);
    s.camera.setEnabled(true);
    // Time stops before the enabled camera gets its first frame, so enabling it must not catch up
    // by itself.
    s.engine.setTimeScale(0.0f);
    s.run(30);
    EXPECT_EQ(s.rig.transform().position(), at);
    s.engine.setTimeScale(1.0f);
    s.run(30);
    EXPECT_NE(s.rig.transform().position(), at);
}

TEST(ChaseCamera, ANewTargetSnapsAndAGoneTargetIsHarmless) {
    CameraScene s;
    s.camera.target = Ref<SceneObject>(s.target);
    s.run(1);
    // Some 60 units from the first target and not rotated, so it faces +z. A camera that eased
    // could not get within 1e-4 of the new place in one frame.
    SceneObject& other = s.make("Other", glm::vec3(-50.0f, 5.0f, 0.0f));
    s.camera.target = Ref<SceneObject>(other);
    s.run(1);
    glm::vec3 expected = other.transform().position() - other.transform().forward() * s.camera.distance +
                         glm::vec3(0.0f, s.camera.height, 0.0f);
    EXPECT_LT(glm::length(s.rig.transform().position() - expected), 1e-4f);
    glm::vec3 at = s.rig.transform().position();
    // The reference turns false once the object is gone, and the camera stays where it was instead
    // of moving to some default place.
    s.engine.destroy(other);
    s.run(3);
    EXPECT_FALSE(s.camera.target);
    EXPECT_EQ(s.rig.transform().position(), at);
}

// A solid between the target and the camera's resting place (3.5, 2.5, 0): a wall across x = 6.
// The camera stops short of it on the target's side, never inside, and eases back out once the
// wall is gone. A trigger there is no solid.
TEST(ChaseCamera, KeepsClearOfSolidsBetweenItAndItsTarget) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> make;
        // True if the object made must hold the camera back, false if the camera must ignore it.
        bool blocks;
    };
    const Case cases[] = {
        {"box wall", [](SceneObject& o) { o.addComponent<BoxCollider>(glm::vec3(0.5f, 5.0f, 5.0f)); }, true},
        {"mesh wall",
         [](SceneObject& o) {
             // One face of a wall, seen from the target's side.
             o.addComponent<MeshCollider>(
                 std::vector<glm::vec3>{{0.5f, -5, -5}, {0.5f, 5, -5}, {0.5f, 5, 5}, {0.5f, -5, 5}},
                 std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
         },
         true},
        {"trigger",
         [](SceneObject& o) { o.addComponent<BoxCollider>(glm::vec3(0.5f, 5.0f, 5.0f)).isTrigger = true; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene s;
        SceneObject& wall = s.make("Wall", glm::vec3(6.0f, 0.0f, 0.0f));
        c.make(wall);
        // The wall goes through one frame before the camera has a target, so it already stands
        // there when the camera first snaps.
        s.run(1);
        s.camera.target = Ref<SceneObject>(s.target);
        for (int f = 0; f < 60; ++f) {
            s.run(1);
            float x = s.rig.transform().position().x;
            if (c.blocks) {
                // The wall's face towards the target is at 6 + 0.5 = 6.5, and the camera keeps its
                // clearance from that face from the first frame on. A failed ASSERT leaves the
                // whole test, so the later cases do not run either.
                ASSERT_GE(x, 6.5f + s.camera.clearance - 0.01f) << "frame " << f << ": in or behind the wall";
            } else {
                EXPECT_LT(glm::length(s.rig.transform().position() - s.restingPlace()), 1e-4f);
            }
            EXPECT_TRUE(s.looksAtTarget());
        }
        if (!c.blocks) continue;
        // The upper bound: together with the check in the loop it pins the camera to the
        // clearance, so stopping far too early fails as well.
        EXPECT_LT(s.rig.transform().position().x, 6.5f + s.camera.clearance + 0.05f) << "right at the wall";
        // Gone: the camera eases back, a little each frame, with no jump.
        wall.setActive(false);
        glm::vec3 last = s.rig.transform().position();
        for (int f = 0; f < 120; ++f) {
            s.run(1);
            glm::vec3 now = s.rig.transform().position();
            // The way back to x = 3.5 is about 3 long, so a snap would break this limit at once.
            EXPECT_LT(glm::length(now - last), 0.5f) << "frame " << f;
            last = now;
        }
        EXPECT_LT(glm::length(last - s.restingPlace()), 0.05f);
    }
}

TEST(ChaseCamera, FollowsADrivingCar) {
    VehicleScene s;
    ChaseCamera& camera = s.make("Camera").addComponent<ChaseCamera>();
    camera.target = Ref<SceneObject>(s.car);
    s.throttle.pressed = true;
    s.run(300);
    // Points from the camera to the car, which drives along +z: a positive z means the camera is
    // behind, a negative y that it is above.
    glm::vec3 behind = s.position() - camera.transform().position();
    // Behind (it trails a little at speed) and above, looking ahead.
    EXPECT_GT(behind.z, camera.distance * 0.9f);
    EXPECT_NEAR(-behind.y, camera.height, 0.5f);
    EXPECT_GT(camera.transform().forward().z, 0.9f);
}

TEST(SteeringWheel, DragsClockwiseToTheRightAndSpringsBack) {
    PhysicsScene s;
    SteeringWheel& wheel = s.make("Wheel").addComponent<SteeringWheel>();
    glm::vec2 centre(200.0f, 200.0f);
    wheel.pressed = true;
    // From the top of the wheel to its right side: a quarter turn clockwise.
    wheel.drag(centre, centre + glm::vec2(0.0f, 100.0f), centre + glm::vec2(100.0f, 0.0f));
    // The offsets have y pointing up and clockwise counts as positive, so (0, 100) to (100, 0) is
    // +90 degrees.
    EXPECT_NEAR(wheel.angle(), 90.0f, 1e-3f);
    EXPECT_NEAR(wheel.steer(), 90.0f / wheel.maxAngle, 1e-5f);
    // Another quarter turn would make 180 degrees, but the angle is clamped to maxAngle.
    wheel.drag(centre, centre + glm::vec2(100.0f, 0.0f), centre + glm::vec2(0.0f, -100.0f));
    EXPECT_FLOAT_EQ(wheel.angle(), wheel.maxAngle) << "held at full lock";
    s.run(10);
    EXPECT_FLOAT_EQ(wheel.angle(), wheel.maxAngle) << "held while pressed";
    wheel.pressed = false;
    s.run(10);
    // Once released, the wheel turns back at returnSpeed degrees per second, so 10 frames take off
    // a sixth of it.
    EXPECT_NEAR(wheel.angle(), wheel.maxAngle - 10 * wheel.returnSpeed / 60.0f, 1e-2f);
    s.run(60);
    // It stops at exactly zero and does not swing past the centre.
    EXPECT_FLOAT_EQ(wheel.angle(), 0.0f);
}

} // namespace
} // namespace stuntline::testing
