#pragma once
// The shared headless stack (engine_stack.h) without sound, with a physics world and one open
// scene, stepped frame by frame by the test.

#include "platform/core/component.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/engine_stack.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace stuntline::testing {

// Records the contacts its object hears about, and can act on them.
class ContactRecorder : public Component {
  public:
    std::vector<std::string> triggers; // names of the other objects, in order
    std::vector<std::string> collisions;
    std::function<void(SceneObject&)> onTrigger;
    std::function<void(SceneObject&)> onCollision;

    void onTriggerEnter(SceneObject& other) override {
        triggers.push_back(other.name());
        if (onTrigger) onTrigger(other);
    }
    void onCollisionEnter(SceneObject& other) override {
        collisions.push_back(other.name());
        if (onCollision) onCollision(other);
    }
};

// FNV-1a over the exact bits of a pose.
inline void hashPose(uint64_t& h, const glm::vec3& p, const glm::quat& q) {
    float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    unsigned char bytes[sizeof(values)];
    std::memcpy(bytes, values, sizeof(values));
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
}

struct PhysicsScene : EngineStack {
    std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>(engine);

    PhysicsScene() : EngineStack(StackOptions{.audio = false}) {
        engine.scenes().add("test", nullptr);
        engine.scenes().open(0);
    }

    SceneObject& make(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                      SceneObject* parent = nullptr) {
        SceneObject& o = engine.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }

    // A static slab whose top face is at y = 0.
    SceneObject& ground(float halfSize = 500.0f) {
        SceneObject& g = make("Ground", glm::vec3(0.0f, -0.5f, 0.0f));
        g.addComponent<BoxCollider>(glm::vec3(halfSize, 0.5f, halfSize));
        return g;
    }

    // A dynamic box with a body and a box collider.
    SceneObject& box(const std::string& name, const glm::vec3& position, float mass = 1.0f,
                     const glm::vec3& halfExtents = glm::vec3(0.5f)) {
        SceneObject& o = make(name, position);
        o.addComponent<RigidBody>().setMass(mass);
        o.addComponent<BoxCollider>(halfExtents);
        return o;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.step();
    }

    int count(LogLevel level) const { return int(lines(level)); }
};

} // namespace stuntline::testing
