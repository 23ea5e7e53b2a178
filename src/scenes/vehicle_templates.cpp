#include "scenes/vehicle_templates.h"

#include "gameplay/car_controller.h"
#include "gameplay/course/vehicle_catalog.h"
#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "shell/player_keys.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

namespace {

constexpr float kNitroPerSecond = 25.0f;

// The wreck's explosion goes off as the wreck appears.
struct BurstOnStart : Component {
    void onStart() override {
        if (auto* fx = object().getComponent<ParticleEffect>()) fx->play();
    }
};

// The vehicle package's numbers from a catalog entry.
VehicleTuning driveTuning(const VehicleEntry& entry) {
    const VehiclePhysics& p = entry.physics;
    VehicleTuning s;
    s.mass = p.mass;
    s.halfExtents = p.halfExtents;
    s.centerOfMass = {0.0f, -p.halfExtents.y * 0.8f, 0.0f};
    s.engineForce = p.engineForce;
    s.topSpeedKmh = p.topSpeed * 3.6f;
    s.brakeForce = p.brakeForce;
    s.maxSteerDegrees = p.maxSteer * 180.0f / 3.14159265f;
    s.suspensionStiffness = p.suspensionStiffness;
    // The catalog gives spring damping as a rate; the package wants a damping ratio.
    s.suspensionDamping = std::clamp(0.3f + 0.05f * p.suspensionDamping, 0.2f, 0.9f);
    s.suspensionRestLength = p.restLength;
    s.wheelRadius = p.wheelRadius;
    s.wheelFriction = std::clamp(p.wheelFriction * 0.75f, 0.8f, 2.5f);
    s.wheelOffset = {p.halfExtents.x - 0.08f, -p.halfExtents.y * 0.55f, p.halfExtents.z * 0.68f};
    s.nitroBoost = p.nitroForce;
    s.nitroTopSpeedKmh = s.topSpeedKmh * 1.3f;
    return s;
}

} // namespace

void buildVehicleModel(SceneObject& root, const VehicleEntry& entry) {
    Scene& scene = root.scene();
    const glm::vec3 half = entry.physics.halfExtents;
    auto paint = makeMaterial(entry.name + " paint", glm::vec4(entry.physics.color, 1.0f), 0.0f, 0.7f);
    auto glass = makeMaterial("glass", {0.1f, 0.14f, 0.2f, 1.0f}, 0.0f, 0.9f);
    auto tyre = makeMaterial("tyre", {0.06f, 0.06f, 0.07f, 1.0f});

    SceneObject& body = scene.createObject("body", &root);
    body.addComponent<MeshRenderer>(MeshShape::Box, paint, half * 2.0f);
    SceneObject& cabin = scene.createObject("cabin", &root);
    cabin.transform().localPosition = {0.0f, half.y * 1.5f, -half.z * 0.15f};
    cabin.addComponent<MeshRenderer>(MeshShape::Box, glass, glm::vec3(half.x * 1.6f, half.y * 1.1f, half.z * 0.9f));

    // Wheels at rest under their suspension; a driving vehicle poses them every frame.
    Vehicle* vehicle = root.getComponent<Vehicle>();
    const VehicleTuning tuning = driveTuning(entry);
    const char* names[] = {"wheelFL", "wheelFR", "wheelRL", "wheelRR"};
    float r = entry.physics.wheelRadius;
    for (int i = 0; i < Vehicle::kWheels; ++i) {
        SceneObject& w = scene.createObject(names[i], &root);
        glm::vec3 at = tuning.wheelOffset;
        if (i % 2 == 0) at.x = -at.x;
        if (i >= 2) at.z = -at.z;
        at.y -= tuning.suspensionRestLength;
        w.transform().localPosition = at;
        // The wheel's axle is its local x; the cylinder's axis is y, so the tyre lies on its side.
        SceneObject& rubber = scene.createObject("tyre", &w);
        rubber.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        rubber.addComponent<MeshRenderer>(MeshShape::Cylinder, tyre, glm::vec3(r * 2.0f, 0.3f, r * 2.0f));
        if (vehicle) vehicle->wheelVisuals[size_t(i)] = w;
    }
}

Prefab wreckTemplate(const VehicleEntry& entry) {
    const VehicleEntry* e = &entry;
    return Prefab{entry.name + " wreck", [e](SceneObject& root) {
                      Scene& scene = root.scene();
                      auto burnt = makeMaterial("wreck", glm::vec4(e->wreck.color, 1.0f));
                      auto fire = makeMaterial("explosion", {1.0f, 0.45f, 0.1f, 1.0f}, 1.0f);
                      root.addComponent<ParticleEffect>(ParticleStyle::Explosion, fire, 80, 1.6f);
                      root.addComponent<BurstOnStart>();

                      const glm::vec3 half = e->physics.halfExtents;
                      // The shell: a light husk, so the blast visibly lifts it.
                      SceneObject& shell = scene.createObject("shell", &root);
                      auto& body = shell.addComponent<RigidBody>();
                      body.setMass(std::max(20.0f, e->physics.mass * 0.02f));
                      shell.addComponent<BoxCollider>(half * glm::vec3(1.0f, 0.8f, 1.0f));
                      shell.addComponent<MeshRenderer>(MeshShape::Box, burnt, half * glm::vec3(2.0f, 1.6f, 2.0f));

                      float size = e->wreck.pieceSize;
                      for (int i = 1; i < e->wreck.pieces; ++i) {
                          SceneObject& piece = scene.createObject("piece" + std::to_string(i), &root);
                          float a = float(i) * 2.39996f; // golden angle: pieces spread evenly
                          piece.transform().localPosition = {std::cos(a) * half.x, half.y + size, std::sin(a) * half.z};
                          piece.addComponent<RigidBody>().setMass(15.0f);
                          piece.addComponent<BoxCollider>(glm::vec3(size * 0.5f));
                          piece.addComponent<MeshRenderer>(MeshShape::Box, burnt, glm::vec3(size));
                      }
                  }};
}

std::vector<Prefab> vehicleTemplates(const VehicleCatalog& catalog, const VehicleControls& controls) {
    std::vector<Prefab> out;
    for (const VehicleEntry& entry : catalog.vehicles) {
        const VehicleEntry* e = &entry;
        out.push_back(Prefab{entry.name, [e, controls](SceneObject& root) {
                                 root.setTag("Player");
                                 Vehicle& vehicle = Vehicle::addTo(root, driveTuning(*e));
                                 vehicle.controls = controls;
                                 buildVehicleModel(root, *e);

                                 // The game's nitro rules: consumption by level, and the bar. In
                                 // a run the level is the game manager's (a stored index with no
                                 // level has fallen back to 0 there); a vehicle alone reads it.
                                 GameManager* run = GameManager::instance.get();
                                 int32_t level = run ? run->currentLevel
                                                     : root.engine().store().getInt(keys::CurrentLevel, 0);
                                 vehicle.nitro().setConsumptionRate(level <= levels::LastWithNitroUse ? kNitroPerSecond
                                                                                                      : 0.0f);
                                 vehicle.nitro().onUpdate = [](float reserve) {
                                     if (GameManager* gm = GameManager::instance.get(); gm && gm->nitroBar)
                                         gm->nitroBar->fillAmount = reserve / 100.0f;
                                 };

                                 root.addComponent<CarController>().brokenVehicle = wreckTemplate(*e);
                             }});
    }
    return out;
}

} // namespace stuntline
