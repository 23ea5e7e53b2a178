#include "art/vehicle_model.h"

#include "art/pickup_models.h"
#include "art/vehicle_effects.h"
#include "art/world_textures.h"
#include "gameplay/course/drive_tuning.h"
#include "gameplay/course/vehicle_catalog.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace stuntline {

namespace {

// The wreck's explosion goes off as the wreck appears.
struct BurstOnStart : Component {
    void onStart() override {
        if (auto* fx = object().getComponent<ParticleEffect>()) fx->play();
    }
};

// The shape of one vehicle's body, in shares of its half extents: where its cabin starts and ends
// along it, how high its roof, hood and tail stand, and whether it wears a spoiler.
struct BodyStyle {
    float cabinRear, cabinFront; // -1 the tail to 1 the nose
    float roof, hood, tail;      // heights, -1 the underside to 1 the top of the collider
    bool spoiler;
    float bedLength;             // an open load bed behind the cabin (0: none)
};

BodyStyle styleOf(const std::string& name) {
    if (name == "Drifter") return {-0.55f, 0.25f, 1.55f, 0.35f, 0.45f, true, 0.0f};
    if (name == "Bulldog") return {-0.2f, 0.45f, 1.95f, 0.55f, 0.5f, false, 0.7f};
    if (name == "Comet") return {-0.45f, 0.2f, 1.3f, 0.15f, 0.35f, true, 0.0f};
    if (name == "Phantom") return {-0.6f, 0.3f, 1.45f, 0.3f, 0.5f, false, 0.0f};
    return {-0.7f, 0.35f, 1.8f, 0.4f, 0.6f, false, 0.0f}; // Scout: a tall hatch
}

MeshRef bodyMesh(const BodyStyle& st, glm::vec3 h) {
    MeshBuilder mb;
    using S = MeshBuilder::Section;
    const float bottom = -0.85f * h.y;
    std::vector<S> body = {
        {-1.0f * h.z, 0.9f * h.x, bottom * 0.8f, st.tail * h.y},
        {-0.92f * h.z, 0.98f * h.x, bottom, (st.tail + 0.1f) * h.y},
        {-0.5f * h.z, 1.0f * h.x, bottom, (st.tail + 0.15f) * h.y},
        {0.35f * h.z, 1.0f * h.x, bottom, (st.hood + 0.15f) * h.y},
        {0.85f * h.z, 0.96f * h.x, bottom, st.hood * h.y},
        {1.0f * h.z, 0.86f * h.x, bottom * 0.7f, (st.hood - 0.3f) * h.y},
    };
    mb.loft(body, 16, 5.0f);
    // Sills and bumpers in a darker trim.
    mb.setColor({0.35f, 0.35f, 0.38f, 1.0f});
    mb.box({0.0f, bottom * 0.85f, 1.0f * h.z}, {0.8f * h.x, 0.18f * h.y, 0.06f * h.z}, 1.0f);
    mb.box({0.0f, bottom * 0.85f, -1.0f * h.z}, {0.8f * h.x, 0.18f * h.y, 0.06f * h.z}, 1.0f);
    mb.setColor(glm::vec4(1.0f));
    const float belt = (std::max(st.hood, st.tail) + 0.1f) * h.y;
    // The roof, over the glass.
    float rz0 = st.cabinRear * h.z + 0.18f * h.z, rz1 = st.cabinFront * h.z - 0.25f * h.z;
    mb.loft({{rz0, 0.74f * h.x, st.roof * h.y - 0.05f, st.roof * h.y + 0.07f},
             {rz1, 0.74f * h.x, st.roof * h.y - 0.05f, st.roof * h.y + 0.07f}},
            12, 4.0f);
    if (st.spoiler) {
        float z = -0.9f * h.z, top = (st.tail + 0.75f) * h.y;
        for (float x : {-0.6f, 0.6f}) mb.box({x * h.x, 0.5f * (belt + top), z}, {0.05f, 0.5f * (top - belt), 0.06f}, 1.0f);
        mb.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f * h.x, top, z)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, 2.0f * h.x)));
        mb.prism({{-0.22f, -0.02f}, {0.18f, -0.05f}, {0.2f, 0.03f}, {-0.2f, 0.06f}}, 0.0f, 1.0f);
        mb.setTransform(glm::mat4(1.0f));
    }
    if (st.bedLength > 0.0f) {
        // The load bed's floor sits low: walls around it in the paint.
        float z0 = -1.0f * h.z, z1 = st.cabinRear * h.z, top = (st.tail + 0.45f) * h.y;
        mb.box({0.92f * h.x, 0.5f * (belt + top), 0.5f * (z0 + z1)}, {0.08f * h.x, 0.5f * (top - belt), 0.5f * (z1 - z0)}, 1.0f);
        mb.box({-0.92f * h.x, 0.5f * (belt + top), 0.5f * (z0 + z1)}, {0.08f * h.x, 0.5f * (top - belt), 0.5f * (z1 - z0)}, 1.0f);
    }
    return mb.finish("body");
}

MeshRef glassMesh(const BodyStyle& st, glm::vec3 h) {
    MeshBuilder mb;
    const float belt = (std::max(st.hood, st.tail) + 0.05f) * h.y, roof = st.roof * h.y;
    float z0 = st.cabinRear * h.z, z1 = st.cabinFront * h.z;
    mb.loft({{z0, 0.86f * h.x, belt, belt + 0.05f},
             {z0 + 0.2f * h.z, 0.8f * h.x, belt, roof},
             {z1 - 0.28f * h.z, 0.78f * h.x, belt, roof},
             {z1, 0.88f * h.x, belt, belt + 0.05f}},
            12, 4.0f);
    return mb.finish("glass");
}

MeshRef lightsMesh(const BodyStyle& st, glm::vec3 h) {
    MeshBuilder mb;
    mb.setColor({1.0f, 0.97f, 0.85f, 1.0f});
    float y = (st.hood - 0.4f) * h.y;
    for (float x : {-0.62f, 0.62f}) mb.box({x * h.x, y, 0.99f * h.z}, {0.2f * h.x, 0.09f * h.y, 0.03f}, 1.0f);
    mb.setColor({0.95f, 0.08f, 0.06f, 1.0f});
    y = (st.tail - 0.15f) * h.y;
    for (float x : {-0.7f, 0.7f}) mb.box({x * h.x, y, -0.995f * h.z}, {0.17f * h.x, 0.08f * h.y, 0.03f}, 1.0f);
    // The exhaust pipe.
    mb.setColor({0.15f, 0.15f, 0.16f, 1.0f});
    mb.box({0.5f * h.x, -0.6f * h.y, -1.0f * h.z}, {0.06f, 0.06f, 0.1f}, 1.0f);
    return mb.finish("lights");
}

// A tyre with its rim, its axle along x; `outward` is the side (+1 or -1) its rim faces.
MeshRef wheelMesh(float r, float width, float outward) {
    MeshBuilder mb;
    const float w = 0.5f * width;
    mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(outward > 0 ? -90.0f : 90.0f), glm::vec3(0, 0, 1)));
    mb.setColor({0.07f, 0.07f, 0.08f, 1.0f});
    mb.lathe({{0.6f * r, -w}, {0.93f * r, -w}, {r, -0.6f * w}, {r, 0.6f * w}, {0.93f * r, w}, {0.6f * r, w}}, 14);
    mb.setColor({0.78f, 0.8f, 0.84f, 1.0f});
    mb.lathe({{0.0f, -0.7f * w}, {0.62f * r, -0.7f * w}, {0.62f * r, 0.8f * w}, {0.2f * r, 0.8f * w}, {0.12f * r, 0.95f * w}, {0.0f, 0.95f * w}}, 10);
    // Five dark slots between the spokes, so the spin shows.
    mb.setColor({0.2f, 0.2f, 0.22f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        float a = 6.2831853f * float(i) / 5.0f;
        mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(outward > 0 ? -90.0f : 90.0f), glm::vec3(0, 0, 1)) *
                        glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 1, 0)));
        mb.box({0.0f, 0.82f * w, 0.4f * r}, {0.07f * r, 0.02f, 0.14f * r}, 1.0f);
    }
    return mb.finish("wheel");
}

} // namespace

void buildVehicleModel(SceneObject& root, const VehicleEntry& entry) {
    Scene& scene = root.scene();
    const glm::vec3 half = entry.physics.halfExtents;
    const BodyStyle style = styleOf(entry.name);
    auto paint = makeMaterial(entry.name + " paint", glm::vec4(entry.physics.color, 1.0f), 0.0f, 0.75f);
    auto glass = makeMaterial("glass", {0.12f, 0.17f, 0.24f, 1.0f}, 0.0f, 0.95f);
    auto lamps = makeMaterial("lamps", glm::vec4(1.0f), 1.0f);
    auto rubber = makeMaterial("wheel", glm::vec4(1.0f), 0.0f, 0.4f);

    SceneObject& body = scene.createObject("body", &root);
    body.addComponent<MeshRenderer>(bodyMesh(style, half), paint);
    SceneObject& cabin = scene.createObject("cabin", &root);
    cabin.addComponent<MeshRenderer>(glassMesh(style, half), glass);
    SceneObject& lights = scene.createObject("lights", &root);
    lights.addComponent<MeshRenderer>(lightsMesh(style, half), lamps).castShadows = false;

    // Wheels at rest under their suspension; a driving vehicle poses them every frame (spin,
    // steering and suspension travel come from the vehicle package).
    Vehicle* vehicle = root.getComponent<Vehicle>();
    const VehicleTuning tuning = driveTuning(entry);
    const char* names[] = {"wheelFL", "wheelFR", "wheelRL", "wheelRR"};
    float r = entry.physics.wheelRadius;
    const MeshRef left = wheelMesh(r, 0.3f, -1.0f), right = wheelMesh(r, 0.3f, 1.0f);
    for (int i = 0; i < Vehicle::kWheels; ++i) {
        SceneObject& w = scene.createObject(names[i], &root);
        glm::vec3 at = tuning.wheelOffset;
        if (i % 2 == 0) at.x = -at.x;
        if (i >= 2) at.z = -at.z;
        at.y -= tuning.suspensionRestLength;
        w.transform().localPosition = at;
        SceneObject& tyre = scene.createObject("tyre", &w);
        tyre.addComponent<MeshRenderer>(i % 2 == 0 ? left : right, rubber);
        if (vehicle) vehicle->wheelVisuals[size_t(i)] = w;
    }
}

void addVehicleEffects(SceneObject& root, const VehicleEntry& entry) {
    Scene& scene = root.scene();
    const glm::vec3 half = entry.physics.halfExtents;
    auto& fx = root.addComponent<VehicleEffects>();
    SceneObject& exhaust = scene.createObject("exhaustFlame", &root);
    exhaust.transform().localPosition = {0.5f * half.x, -0.6f * half.y, -1.08f * half.z};
    auto& flame = exhaust.addComponent<ParticleEffect>(ParticleStyle::Flame,
                                                       makeMaterial("nitro flame", {1.0f, 0.6f, 0.35f, 1.0f}, 1.0f), 36, 0.3f);
    flame.loop = true;
    fx.flame = flame;
    const VehicleTuning tuning = driveTuning(entry);
    for (int side : {-1, 1}) {
        SceneObject& o = scene.createObject(side < 0 ? "smokeLeft" : "smokeRight", &root);
        o.transform().localPosition = {float(side) * tuning.wheelOffset.x,
                                       tuning.wheelOffset.y - tuning.suspensionRestLength - 0.5f * tuning.wheelRadius,
                                       -tuning.wheelOffset.z};
        auto& smoke = o.addComponent<ParticleEffect>(ParticleStyle::Smoke,
                                                     makeMaterial("tyre smoke", {0.85f, 0.85f, 0.85f, 0.55f}, 1.0f), 18, 1.1f);
        smoke.loop = true;
        (side < 0 ? fx.smokeLeft : fx.smokeRight) = smoke;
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
                      // Half the debris is the crate's own boards.
                      auto boards = makeTexturedMaterial(
                          "crate debris", worldTextures(root.engine().service<DataFolder>(), &root.engine().log()).crate);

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
                          glm::vec3 shape = i % 2 ? glm::vec3(size) : glm::vec3(size * 1.6f, size * 0.25f, size);
                          if (i % 2) piece.addComponent<MeshRenderer>(MeshShape::Box, burnt, shape);
                          else piece.addComponent<MeshRenderer>(crateMesh(), boards).size = shape;
                      }
                      // After the shell: the blast pushes the first child.
                      SceneObject& smoke = scene.createObject("smoke", &root);
                      smoke.addComponent<ParticleEffect>(ParticleStyle::Smoke,
                                                         makeMaterial("blast smoke", {0.2f, 0.19f, 0.18f, 0.8f}, 1.0f), 40, 3.5f);
                      smoke.addComponent<BurstOnStart>();
                  }};
}

} // namespace stuntline
