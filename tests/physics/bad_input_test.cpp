// Bad values from game code or data: refused with an error line, never a crash, and the
// simulation goes on.

#include "physics_fixture.h"

#include "platform/physics/convex_collider.h"
#include "platform/physics/mesh_collider.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>

namespace stuntline::testing {
namespace {

// Feeds the physics code invalid numbers, shapes and set-ups and checks that each is reported
// while the world keeps running. The parameterised test drops a box of mass 3 onto a ground,
// applies one case, simulates 120 steps and then looks at the log and at the box. Some cases
// strike the box itself; others add a broken object of their own, and the box then shows that the
// rest of the scene is unharmed. Separate tests cover repairing a refused shape, an engine without
// a physics world, and bad gravity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity is tested beside NaN because a check for NaN alone would let it through.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The name is also turned into the test's name suffix, so it must stay unique among the cases
// after its punctuation is replaced.
struct BadCase {
    const char* name;
    // Runs before the simulation, but may step the scene itself when the fault only shows during a
    // step.
    std::function<void(PhysicsScene&, SceneObject& body)> act;
    const char* expected; // part of the error line
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithAnErrorLine) {
    PhysicsScene s;
    s.ground();
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 2.0f, 0.0f), 3.0f);
    GetParam().act(s, b);
    s.run(120);
    EXPECT_TRUE(s.logged(LogLevel::Error, GetParam().expected)) << GetParam().name;
    // The body it was aimed at still behaves: it kept its mass and landed.
    auto* body = b.getComponent<RigidBody>();
    // The mass is still 3, so a refused mass left the old value in place instead of a clamped one.
    EXPECT_FLOAT_EQ(body->mass(), 3.0f);
    // Resting at 0.5 means the box fell the full way from 2 and stopped on the ground. A NaN
    // position would fail this comparison too.
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f) << GetParam().name;
    EXPECT_EQ(s.count(LogLevel::Exception), 0);
}

// Placed at x = 10, clear of the box at the origin, so a hull cannot disturb the box's landing.
SceneObject& hullObject(PhysicsScene& s, std::vector<glm::vec3> points) {
    SceneObject& o = s.make("Hull", glm::vec3(10.0f, 2.0f, 0.0f));
    o.addComponent<RigidBody>();
    o.addComponent<ConvexCollider>(std::move(points));
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"zero mass",
                [](PhysicsScene&, SceneObject& b) { b.getComponent<RigidBody>()->setMass(0.0f); }, "mass"},
        BadCase{"negative mass",
                [](PhysicsScene&, SceneObject& b) { b.getComponent<RigidBody>()->setMass(-1.0f); }, "mass"},
        BadCase{"NaN mass", [](PhysicsScene&, SceneObject& b) { b.getComponent<RigidBody>()->setMass(kNaN); },
                "mass"},
        BadCase{"NaN force",
                [](PhysicsScene&, SceneObject& b) {
                    b.getComponent<RigidBody>()->addForce(glm::vec3(kNaN, 0, 0));
                },
                "force"},
        BadCase{"infinite impulse",
                [](PhysicsScene&, SceneObject& b) {
                    // The same "force" text is expected for an impulse, since both go through
                    // addForce.
                    b.getComponent<RigidBody>()->addForce(glm::vec3(0, kInf, 0), ForceMode::Impulse);
                },
                "force"},
        BadCase{"NaN velocity",
                [](PhysicsScene&, SceneObject& b) {
                    b.getComponent<RigidBody>()->setLinearVelocity(glm::vec3(0, kNaN, 0));
                },
                "velocity"},
        BadCase{
            "NaN teleport",
            [](PhysicsScene&, SceneObject& b) { b.getComponent<RigidBody>()->setPosition(glm::vec3(kNaN)); },
            "pose"},
        BadCase{"NaN in the Transform",
                [](PhysicsScene& s, SceneObject& b) {
                    // The field is public and has no setter to refuse the value, so only a step
                    // can notice it. One step comes first, so the body is already simulated when
                    // the NaN appears. The good position is put back afterwards because the box
                    // must still land.
                    s.run(1);
                    glm::vec3 good = b.transform().localPosition;
                    b.transform().localPosition.x = kNaN;
                    s.run(1);
                    b.transform().localPosition = good;
                },
                "non-finite pose"},
        BadCase{"damping above one",
                [](PhysicsScene&, SceneObject& b) { b.getComponent<RigidBody>()->setDamping(2.0f, 0.0f); },
                "damping"},
        BadCase{"three hull points",
                [](PhysicsScene& s, SceneObject&) {
                    hullObject(s, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
                },
                "at least 4"},
        BadCase{"flat hull",
                [](PhysicsScene& s, SceneObject&) {
                    // Four points pass the count, but all have y = 0 and enclose no volume.
                    hullObject(s, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
                },
                "flat"},
        BadCase{"hull on a line",
                [](PhysicsScene& s, SceneObject&) {
                    hullObject(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
                },
                "flat"},
        BadCase{"NaN hull point",
                [](PhysicsScene& s, SceneObject&) {
                    // Four points again, so it is the NaN that is refused and not the number of
                    // points.
                    hullObject(s, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, kNaN}});
                },
                "non-finite"},
        BadCase{"zero box",
                [](PhysicsScene& s, SceneObject&) {
                    s.make("Flat").addComponent<BoxCollider>(glm::vec3(1.0f, 0.0f, 1.0f));
                },
                "positive"},
        BadCase{"mesh index out of range",
                [](PhysicsScene& s, SceneObject&) {
                    // Three vertices allow indices 0 to 2, so 7 would read past the end of the
                    // list.
                    s.make("Mesh").addComponent<MeshCollider>(
                        std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                        std::vector<uint32_t>{0, 1, 7});
                },
                "out of range"},
        BadCase{"mesh without area",
                [](PhysicsScene& s, SceneObject&) {
                    // The indices are valid, but the three vertices lie on the x axis and the
                    // triangle has zero area.
                    s.make("Mesh").addComponent<MeshCollider>(
                        std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                        std::vector<uint32_t>{0, 1, 2});
                },
                "area"},
        BadCase{"mesh on a dynamic body",
                [](PhysicsScene& s, SceneObject&) {
                    SceneObject& o = s.make("Rock", glm::vec3(10.0f, 2.0f, 0.0f));
                    o.addComponent<RigidBody>();
                    // The triangle itself is sound. It is refused because the body is dynamic; a
                    // kinematic one may carry a mesh.
                    o.addComponent<MeshCollider>(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                 std::vector<uint32_t>{0, 1, 2});
                },
                "kinematic"},
        BadCase{"zero scale",
                [](PhysicsScene& s, SceneObject&) {
                    SceneObject& o = s.make("Squashed", glm::vec3(10.0f, 2.0f, 0.0f));
                    // The collider keeps its default size, so the zero on y comes from the
                    // Transform alone.
                    o.transform().localScale = glm::vec3(1.0f, 0.0f, 1.0f);
                    o.addComponent<BoxCollider>();
                },
                "scale"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here, so "zero mass" becomes
        // "zero_mass". The cast is needed because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(BadInput, RefusedShapeComesBackWhenFixed) {
    PhysicsScene s;
    s.ground();
    SceneObject& o = s.make("Hull", glm::vec3(0.0f, 2.0f, 0.0f));
    o.addComponent<RigidBody>();
    // Three points are too few for a hull, so the collider exists as a component but takes no part
    // in the simulation.
    auto& hull = o.addComponent<ConvexCollider>(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    s.run(10);
    EXPECT_FALSE(hull.simulated());
    // The count so far is the baseline: ten more steps with the same bad points may not add to it.
    int errors = s.count(LogLevel::Error);
    s.run(10);
    EXPECT_EQ(s.count(LogLevel::Error), errors) << "refused once, not every step";
    // A tetrahedron: three corners at y = -0.5 and one at y = 0.5, so it has volume. New points
    // must be enough for another try, without replacing the component.
    hull.setPoints({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.0f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}});
    s.run(1);
    EXPECT_TRUE(hull.simulated());
}

TEST(BadInput, NoWorldOnTheEngineIsAnErrorNotACrash) {
    // Uses the plain engine stack, because PhysicsScene brings the world whose absence is tested
    // here.
    EngineStack s(StackOptions{.audio = false});
    s.engine.scenes().add("bare", nullptr);
    s.engine.scenes().open(0);
    SceneObject& o = s.engine.createObject("Box");
    o.addComponent<RigidBody>();
    o.addComponent<BoxCollider>();
    s.engine.step();
    // Exactly two lines for the two physics components added, the body and the collider.
    ASSERT_EQ(s.lines(LogLevel::Error), 2u);
    EXPECT_TRUE(s.logged(LogLevel::Error, "no PhysicsWorld"));
}

TEST(BadInput, NonFiniteGravityIsRefused) {
    PhysicsScene s;
    s.world->setGravity(glm::vec3(0.0f, kNaN, 0.0f));
    EXPECT_TRUE(s.logged(LogLevel::Error, "gravity"));
    // Refusing keeps the previous gravity as a whole, not just the components that were finite.
    EXPECT_EQ(s.world->gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
}

} // namespace
} // namespace stuntline::testing
