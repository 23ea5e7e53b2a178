// Collider shapes, static colliders following their Transforms, and switching colliders off.

#include "physics_fixture.h"

#include "platform/physics/convex_collider.h"
#include "platform/physics/mesh_collider.h"

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

// Two triangles making a flat square of half size h at y = 0.
MeshCollider& addFloorMesh(SceneObject& o, float h) {
    // The corners run around the square, so 0 and 2 are opposite and the two triangles share that
    // diagonal. Both index triples turn counter-clockwise seen from above, which gives normals
    // along +y, towards the bodies resting on the floor.
    std::vector<glm::vec3> v{{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    return o.addComponent<MeshCollider>(std::move(v), std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
}

// Each coordinate takes both signs, which gives the 2 x 2 x 2 = 8 corners of a cube with side 2h.
std::vector<glm::vec3> cubeCorners(float h) {
    std::vector<glm::vec3> points;
    for (float x : {-h, h})
        for (float y : {-h, h})
            for (float z : {-h, h}) points.emplace_back(x, y, z);
    return points;
}

TEST(Colliders, EachShapeRestsWhereItsGeometrySays) {
    PhysicsScene s;
    SceneObject& floor = s.make("Floor");
    // With no RigidBody the mesh is static, so it holds up the three bodies without falling
    // itself.
    addFloorMesh(floor, 100.0f);

    SceneObject& hull = s.make("Hull", glm::vec3(0.0f, 2.0f, 0.0f));
    hull.addComponent<RigidBody>();
    hull.addComponent<ConvexCollider>(cubeCorners(0.5f));

    SceneObject& offset = s.make("Offset", glm::vec3(5.0f, 2.0f, 0.0f));
    offset.addComponent<RigidBody>();
    // The box's centre is 0.5 above the object's origin and its half height is 0.5, so its
    // underside is level with the origin and the object rests at y = 0.
    offset.addComponent<BoxCollider>(glm::vec3(0.5f), glm::vec3(0.0f, 0.5f, 0.0f));

    SceneObject& scaled = s.make("Scaled", glm::vec3(-5.0f, 3.0f, 0.0f));
    // Scale 2 times half extent 0.5 gives a half height of 1, so this one rests at y = 1.
    scaled.transform().localScale = glm::vec3(2.0f);
    scaled.addComponent<RigidBody>();
    scaled.addComponent<BoxCollider>(glm::vec3(0.5f));

    s.run(300);
    // A hull's margin sits outside its points.
    EXPECT_NEAR(hull.transform().position().y, 0.5f, 0.06f);
    EXPECT_NEAR(offset.transform().position().y, 0.0f, 0.03f);
    EXPECT_NEAR(scaled.transform().position().y, 1.0f, 0.03f);
    EXPECT_EQ(s.count(LogLevel::Error), 0);
}

TEST(Colliders, KinematicBodyMayCarryAMesh) {
    PhysicsScene s;
    SceneObject& lift = s.make("Lift");
    // Made kinematic before the mesh is added and before the first step. On a dynamic body the
    // same mesh would be refused.
    lift.addComponent<RigidBody>().setKinematic(true);
    addFloorMesh(lift, 5.0f);
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 1.0f, 0.0f));
    s.run(60);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.02 lift the floor by 1.2, one simulation step after each. The box has
        // settled at 0.5 and must ride up to 1.7.
        lift.transform().localPosition.y += 0.02f;
        s.run(1);
    }
    EXPECT_NEAR(b.transform().position().y, 0.5f + 1.2f, 0.06f);
    EXPECT_EQ(s.count(LogLevel::Error), 0);
}

TEST(Colliders, StaticColliderFollowsItsTransform) {
    PhysicsScene s;
    SceneObject& ground = s.ground(5.0f);
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 0.5f, 0.0f));
    s.run(60);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    // Only the Transform is written. The step has to carry the new place over to the collider, or
    // the box would go on resting on ground that is no longer there.
    ground.transform().localPosition.x = 100.0f;
    s.run(30);
    EXPECT_LT(b.transform().position().y, -0.5f);
}

TEST(Colliders, SwitchedOffColliderOrObjectLetsBodiesThrough) {
    PhysicsScene s;
    SceneObject& shelf = s.make("Shelf", glm::vec3(0.0f, -0.5f, 0.0f));
    auto& shelfShape = shelf.addComponent<BoxCollider>(glm::vec3(5.0f, 0.5f, 5.0f));
    SceneObject& ledge = s.make("Ledge", glm::vec3(20.0f, -0.5f, 0.0f));
    ledge.addComponent<BoxCollider>(glm::vec3(5.0f, 0.5f, 5.0f));
    SceneObject& a = s.box("A", glm::vec3(0.0f, 0.5f, 0.0f));
    SceneObject& b = s.box("B", glm::vec3(20.0f, 0.5f, 0.0f));
    s.run(30);
    ASSERT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    ASSERT_NEAR(b.transform().position().y, 0.5f, 0.02f);

    // Two different switches: the first turns off one component, the second its whole object. Both
    // must take the shape out of the simulation.
    shelfShape.setEnabled(false);
    ledge.setActive(false);
    s.run(60);
    EXPECT_LT(a.transform().position().y, -1.0f);
    EXPECT_LT(b.transform().position().y, -1.0f);

    // Back in: the boxes are below now, nothing catches them again.
    shelfShape.setEnabled(true);
    ledge.setActive(true);
    s.run(1);
    // Two shelves and two boxes make four, so switching back on returns each shelf once and adds
    // no duplicate.
    EXPECT_EQ(s.world->objectCount(), 4u);
}

// Long enough at rest to fall asleep, the boxes still drop when what holds them goes: switched
// off, deactivated, destroyed, or taken off the kinematic body it belongs to.
TEST(Colliders, BodiesAsleepOnAColliderFallWhenItGoes) {
    PhysicsScene s;
    std::vector<SceneObject*> shelves, boxes;
    for (int k = 0; k < 4; ++k) {
        // Shelves stand 20 apart and reach 5 to each side, so each box depends on its own shelf
        // alone. Their tops are at -0.5 + 0.5 = 0.
        SceneObject& shelf = s.make("Shelf" + std::to_string(k), glm::vec3(20.0f * float(k), -0.5f, 0.0f));
        if (k == 3) shelf.addComponent<RigidBody>().setKinematic(true);
        shelf.addComponent<BoxCollider>(glm::vec3(5.0f, 0.5f, 5.0f));
        shelves.push_back(&shelf);
        boxes.push_back(&s.box("Box" + std::to_string(k), glm::vec3(20.0f * float(k), 0.5f, 0.0f)));
    }
    s.run(60 * 5);
    // Confirms that the boxes were held up to this point, so the fall below comes from the changes
    // that follow.
    for (SceneObject* b : boxes) ASSERT_NEAR(b->transform().position().y, 0.5f, 0.02f);

    shelves[0]->getComponent<BoxCollider>()->setEnabled(false);
    shelves[1]->setActive(false);
    // The pointer in shelves[2] must not be used after this.
    s.engine.destroy(*shelves[2]);
    shelves[3]->getComponent<BoxCollider>()->setEnabled(false);
    s.run(60);
    for (SceneObject* b : boxes) EXPECT_LT(b->transform().position().y, -1.0f) << b->name();
}

TEST(Colliders, ShapeChangesTakeEffectAtTheNextStep) {
    PhysicsScene s;
    s.ground();
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 0.5f, 0.0f));
    s.run(60);
    // The half height doubles while the centre is still at 0.5, so the box starts 0.5 deep in the
    // ground. It has to be pushed out until its centre is at 1.
    b.getComponent<BoxCollider>()->setHalfExtents(glm::vec3(1.0f));
    s.run(120);
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.03f);
}

} // namespace
} // namespace stuntline::testing
