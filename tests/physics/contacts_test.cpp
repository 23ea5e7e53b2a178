// Contacts: entries into triggers and new solid contacts, delivered after the step to both sides.

#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace stuntline::testing {
namespace {

// A weightless box that the test slides along x, and a static trigger cube at the origin.
struct TriggerScene : PhysicsScene {
    // Members initialise in declaration order and depend on it: body is looked up on the box that
    // mover has just made, and each recorder needs its object first. Since these are references, a
    // test that destroys an object must not read through them afterwards.
    SceneObject& mover = box("Mover", glm::vec3(-5.0f, 0.0f, 0.0f));
    RigidBody& body = *mover.getComponent<RigidBody>();
    ContactRecorder& moverHeard = mover.addComponent<ContactRecorder>();
    SceneObject& zone = make("Zone");
    ContactRecorder& zoneHeard = zone.addComponent<ContactRecorder>();

    // The mover keeps the default half size of 0.5 and the zone has 1.0, so the two overlap while
    // x lies between -1.5 and 1.5. The frame counts in the tests follow from that.
    TriggerScene() {
        body.setUseGravity(false);
        zone.addComponent<BoxCollider>(glm::vec3(1.0f)).isTrigger = true;
        zone.setTag("Coin");
    }
    // Sets the velocity once and lets the frames carry it, so x changes by vx / 60 per frame: 48
    // frames at 5 take the mover from -5 to -1, half a unit past first contact. Slides add up,
    // because the position is not reset between calls.
    void slide(float vx, int frames) {
        body.setLinearVelocity(glm::vec3(vx, 0.0f, 0.0f));
        run(frames);
    }
};

TEST(Contacts, TriggerEntryIsReportedOncePerEntryToBothSides) {
    TriggerScene s;
    s.slide(5.0f, 60); // in at x = -1.5 and out at 1.5, now at 0
    // Three more units, from x = 0 to 3. The mover leaves the zone at 1.5, and the lists below
    // still hold one name each, so an exit is not reported as an entry.
    s.slide(5.0f, 36);
    ASSERT_GT(s.mover.transform().position().x, 2.0f);
    EXPECT_EQ(s.moverHeard.triggers, std::vector<std::string>{"Zone"});
    EXPECT_EQ(s.zoneHeard.triggers, std::vector<std::string>{"Mover"});
    EXPECT_TRUE(s.moverHeard.collisions.empty());

    s.slide(-5.0f, 30); // back through: a new entry
    EXPECT_EQ(s.moverHeard.triggers.size(), 2u);
    EXPECT_EQ(s.zoneHeard.triggers.size(), 2u);
}

TEST(Contacts, KinematicBodiesEnterTriggersToo) {
    TriggerScene s;
    s.body.setKinematic(true);
    for (int i = 0; i < 60; ++i) {
        // The transform is moved before each single frame, so every step sees a new pose. Sixty
        // moves of 5/60 end at x = 0, inside the zone.
        s.mover.transform().localPosition.x += 5.0f / 60.0f;
        s.run(1);
    }
    EXPECT_EQ(s.moverHeard.triggers, std::vector<std::string>{"Zone"});
    EXPECT_EQ(s.zoneHeard.triggers, std::vector<std::string>{"Mover"});
}

TEST(Contacts, TriggersDoNotPush) {
    TriggerScene s;
    s.slide(5.0f, 60);
    // Sixty frames at 5 end at x = 0 with the box wholly inside the zone; a push would show as
    // lost speed or as a position off the origin.
    EXPECT_NEAR(s.body.linearVelocity().x, 5.0f, 1e-5f);
    EXPECT_NEAR(s.mover.transform().position().x, 0.0f, 1e-3f);
}

TEST(Contacts, LeavingTheWorldAndComingBackIsANewEntry) {
    TriggerScene s;
    s.slide(5.0f, 60); // inside, at rest from now on
    // Zero velocity parks the mover at the origin, so the later entries can come only from objects
    // leaving the world and returning, not from motion.
    s.slide(0.0f, 10);
    ASSERT_EQ(s.moverHeard.triggers.size(), 1u);
    s.zone.setActive(false);
    s.run(5);
    s.zone.setActive(true);
    s.run(5);
    EXPECT_EQ(s.moverHeard.triggers.size(), 2u);
    // Deactivated in the same frame it came back: not a separation as far as the step can tell,
    // but the world saw it leave, so it counts again.
    s.mover.setActive(false);
    s.mover.setActive(true);
    s.body.setUseGravity(false);
    s.run(2);
    EXPECT_EQ(s.moverHeard.triggers.size(), 3u);
}

TEST(Contacts, SolidContactIsReportedOnceWhileResting) {
    PhysicsScene s;
    SceneObject& ground = s.ground();
    auto& groundHeard = ground.addComponent<ContactRecorder>();
    SceneObject& b = s.box("Crate", glm::vec3(0.0f, 2.0f, 0.0f));
    b.setTag("TNT");
    auto& heard = b.addComponent<ContactRecorder>();
    std::string otherTag;
    // Tags are not kept by the recorder, so the hook reads the crate's tag through the reference
    // it is handed, while the delivery is under way.
    groundHeard.onCollision = [&](SceneObject& other) { otherTag = other.tag(); };
    s.run(300);
    EXPECT_EQ(heard.collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(groundHeard.collisions, std::vector<std::string>{"Crate"});
    EXPECT_EQ(otherTag, "TNT");
    EXPECT_TRUE(heard.triggers.empty());
}

TEST(Contacts, NothingIsDeliveredWhileTimeStands) {
    TriggerScene s;
    s.slide(5.0f, 12); // just short of the zone
    s.engine.setTimeScale(0.0f);
    // Frames still run at time scale 0, but no step does, so this overlap stays unnoticed until
    // the scale is 1 again and a single step reports it.
    s.mover.transform().localPosition.x = 0.0f; // moved into it by game code
    s.run(20);
    EXPECT_TRUE(s.moverHeard.triggers.empty());
    s.engine.setTimeScale(1.0f);
    s.run(1);
    EXPECT_EQ(s.moverHeard.triggers.size(), 1u);
}

TEST(Contacts, AHookThatDeactivatesItsObjectStopsLaterDeliveries) {
    // The finish and a failure volume in the same step: the first delivered decides.
    PhysicsScene s;
    SceneObject& car = s.box("Car", glm::vec3(0.0f, 0.0f, 0.0f));
    car.getComponent<RigidBody>()->setUseGravity(false);
    auto& first = car.addComponent<ContactRecorder>();
    auto& second = car.addComponent<ContactRecorder>();
    // Both zones already overlap the car at the origin, so one step yields two entries. The
    // recorder stores the name before calling its hook, hence exactly one for first; second, added
    // later to the same object, must miss even that entry.
    first.onTrigger = [&](SceneObject&) { car.setActive(false); };
    for (const char* name : {"EndPoint", "Fail"}) {
        SceneObject& z = s.make(name);
        z.addComponent<BoxCollider>(glm::vec3(1.0f)).isTrigger = true;
    }
    s.run(1);
    EXPECT_EQ(first.triggers.size(), 1u);
    EXPECT_TRUE(second.triggers.empty());
}

TEST(Contacts, AHookThatDeactivatesTheOtherSideSilencesIt) {
    TriggerScene s;
    // The mover's side has to be told first for this to hold: its hook switches the zone off
    // before the zone's own recorder has its turn.
    s.moverHeard.onTrigger = [&](SceneObject& other) { other.setActive(false); };
    s.slide(5.0f, 48);
    EXPECT_EQ(s.moverHeard.triggers.size(), 1u);
    EXPECT_TRUE(s.zoneHeard.triggers.empty());
}

TEST(Contacts, ADestroyedReceiverHearsNothingMore) {
    TriggerScene s;
    int laterCalls = 0;
    // Counts in a local variable because this recorder goes away with the mover. It was added
    // after moverHeard, whose hook destroys the object first, so the count must stay at 0. The
    // zone must not hear of the destroyed mover either.
    s.mover.addComponent<ContactRecorder>().onTrigger = [&](SceneObject&) { ++laterCalls; };
    s.moverHeard.onTrigger = [&](SceneObject&) { s.engine.destroy(s.mover); };
    s.slide(5.0f, 48);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_TRUE(s.zoneHeard.triggers.empty());
    EXPECT_EQ(s.engine.findObject("Mover"), nullptr);
}

TEST(Contacts, AThrowingHookIsLoggedAndOthersStillHear) {
    TriggerScene s;
    s.moverHeard.onTrigger = [](SceneObject&) { throw std::runtime_error("boom"); };
    s.slide(5.0f, 48);
    EXPECT_TRUE(s.logged(LogLevel::Exception, "boom"));
    EXPECT_EQ(s.zoneHeard.triggers.size(), 1u);
}

TEST(Contacts, DisabledComponentsAreNotCalled) {
    TriggerScene s;
    s.moverHeard.setEnabled(false);
    s.slide(5.0f, 48);
    EXPECT_TRUE(s.moverHeard.triggers.empty());
    EXPECT_EQ(s.zoneHeard.triggers.size(), 1u);
}

TEST(Contacts, TriggerOnABodyMovesWithItAndIgnoresItsOwnBody) {
    PhysicsScene s;
    s.ground();
    SceneObject& car = s.box("Car", glm::vec3(0.0f, 0.6f, 0.0f));
    car.getComponent<RigidBody>()->setUseGravity(false);
    auto& heard = car.addComponent<ContactRecorder>();
    // The sensor reaches down to y = 0.6 - 0.8 = -0.2, into the ground, while the car's own box
    // stops at 0.1 and touches nothing. The sensor has no recorder: its entries are expected on
    // the object that carries the body.
    SceneObject& sensor = s.make("Sensor", glm::vec3(0.0f, 0.6f, 0.0f), &car);
    sensor.addComponent<BoxCollider>(glm::vec3(0.8f)).isTrigger = true;
    SceneObject& wall = s.make("Wall", glm::vec3(3.0f, 1.0f, 0.0f));
    wall.addComponent<BoxCollider>(glm::vec3(0.5f, 1.0f, 5.0f));
    s.run(30);
    // The sensor overlaps the ground (a trigger entry) but not its own car.
    EXPECT_EQ(heard.triggers, std::vector<std::string>{"Ground"});
    // The wall's near face is at x = 2.5 and the sensor's front is 0.8 ahead of the car, so they
    // meet at x = 1.7, within the 2 units covered in 40 frames. Ground is not listed again, as
    // that overlap never ended.
    car.getComponent<RigidBody>()->setLinearVelocity(glm::vec3(3.0f, 0.0f, 0.0f));
    s.run(40);
    EXPECT_EQ(heard.triggers, (std::vector<std::string>{"Ground", "Wall"}));
}

TEST(Contacts, SwitchingIsTriggerTakesEffectAtTheNextStep) {
    PhysicsScene s;
    SceneObject& ground = s.ground();
    SceneObject& b = s.box("Box", glm::vec3(0.0f, 0.5f, 0.0f));
    s.run(30);
    // The flag is written straight to the field, with no call to tell the world. Thirty steps of
    // free fall drop the box by about 1.27, from 0.5 to roughly -0.77, below the limit checked.
    ground.getComponent<BoxCollider>()->isTrigger = true;
    s.run(30);
    EXPECT_LT(b.transform().position().y, -0.5f);
}

} // namespace
} // namespace stuntline::testing
