#include "art/podium_model.h"

#include "art/vehicle_model.h"
#include "gameplay/course/drive_tuning.h"
#include "gameplay/course/vehicle_catalog.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

namespace stuntline {

namespace {

constexpr float kTau = 6.2831853f;

// One ring of a flat disc: its radius along x and z and the colour at it.
struct Ring {
    float rx, rz;
    glm::vec4 colour;
};

// A flat disc facing up at height y, shaded from ring to ring (the first ring is the centre's).
MeshRef flatDisc(const std::vector<Ring>& rings, float y, int segments, const char* name) {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = name;
    for (const Ring& ring : rings)
        for (int k = 0; k < segments; ++k) {
            float a = kTau * float(k) / float(segments);
            MeshVertex v;
            v.position = {std::cos(a) * ring.rx, y, std::sin(a) * ring.rz};
            v.uv = {v.position.x, v.position.z};
            v.color = ring.colour;
            mesh->vertices.push_back(v);
        }
    auto at = [&](size_t ring, int k) { return uint32_t(ring * size_t(segments) + size_t(k % segments)); };
    // Seen from above, the angle turns clockwise from +x toward +z, so each triangle goes that way
    // round for its normal to point up.
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int k = 0; k < segments; ++k) {
            uint32_t i0 = at(r, k), i1 = at(r, k + 1), o0 = at(r + 1, k), o1 = at(r + 1, k + 1);
            for (uint32_t i : {i0, i1, o0, i1, o1, o0}) mesh->indices.push_back(i);
        }
    float rx = rings.back().rx, rz = rings.back().rz;
    mesh->boundsMin = {-rx, y, -rz};
    mesh->boundsMax = {rx, y, rz};
    return mesh;
}

glm::vec4 opaque(glm::vec3 c) { return glm::vec4(c, 1.0f); }

} // namespace

void buildShowroomFloor(SceneObject& root) {
    // Lit under the podium, falling off into the dark like a garage under one lamp.
    static const MeshRef floor = flatDisc({{0.0f, 0.0f, opaque({0.3f, 0.32f, 0.38f})},
                                           {4.0f, 4.0f, opaque({0.27f, 0.29f, 0.35f})},
                                           {4.15f, 4.15f, opaque({0.5f, 0.42f, 0.2f})},
                                           {4.35f, 4.35f, opaque({0.25f, 0.27f, 0.33f})},
                                           {12.0f, 12.0f, opaque({0.16f, 0.17f, 0.22f})},
                                           {40.0f, 40.0f, opaque({0.1f, 0.11f, 0.15f})},
                                           {160.0f, 160.0f, opaque({0.08f, 0.09f, 0.12f})}},
                                          0.0f, 48, "showroom floor");
    auto& r = root.addComponent<MeshRenderer>(floor, makeMaterial("showroom floor", glm::vec4(1.0f), 0.0f, 0.35f));
    r.background = true;
    // It fills most of the screen, and only the podium's own shadow ever falls on it.
    r.receiveShadows = false;
    r.castShadows = false;
}

void buildPodium(SceneObject& root) {
    static const MeshRef stage = [] {
        MeshBuilder mb;
        mb.setColor({0.12f, 0.13f, 0.17f, 1.0f});
        mb.lathe({{0.0f, 0.0f}, {3.3f, 0.0f}, {3.3f, kPodiumHeight - 0.06f}, {3.2f, kPodiumHeight}, {0.0f, kPodiumHeight}},
                 48);
        return mb.finish("podium");
    }();
    static const MeshRef top = flatDisc({{0.0f, 0.0f, opaque(kPodiumTopColour)},
                                         {2.9f, 2.9f, opaque(kPodiumTopColour)},
                                         {2.95f, 2.95f, opaque({0.95f, 0.7f, 0.2f})},
                                         {3.05f, 3.05f, opaque({0.95f, 0.7f, 0.2f})},
                                         {3.1f, 3.1f, opaque(kPodiumTopColour * 0.8f)},
                                         {3.2f, 3.2f, opaque(kPodiumTopColour * 0.8f)}},
                                        kPodiumHeight + 0.002f, 48, "podium top");
    // Lamps set into the rim: as the stage turns they pass, so the turn shows even on a round stage.
    static const MeshRef lamps = [] {
        MeshBuilder mb;
        mb.setColor(glm::vec4(1.0f));
        for (int k = 0; k < 12; ++k) {
            float a = kTau * float(k) / 12.0f;
            glm::vec3 at{std::cos(a) * 3.28f, kPodiumHeight * 0.5f - 0.02f, std::sin(a) * 3.28f};
            mb.box(at, {0.06f, 0.04f, 0.06f});
        }
        return mb.finish("podium lamps");
    }();
    Scene& scene = root.scene();
    // Only its top (the car's shadow) needs the shadow lookup.
    scene.createObject("stage", &root)
        .addComponent<MeshRenderer>(stage, makeMaterial("podium", glm::vec4(1.0f), 0.0f, 0.5f))
        .receiveShadows = false;
    scene.createObject("stageTop", &root)
        .addComponent<MeshRenderer>(top, makeMaterial("podium top", glm::vec4(1.0f), 0.0f, 0.3f))
        .castShadows = false;
    scene.createObject("lamps", &root)
        .addComponent<MeshRenderer>(lamps, makeMaterial("podium lamps", {1.0f, 0.85f, 0.5f, 1.0f}, 1.0f))
        .castShadows = false;
}

void buildStandingVehicle(SceneObject& root, const VehicleEntry& entry, float surfaceBelow, glm::vec3 surfaceColour) {
    Scene& scene = root.scene();
    const VehicleTuning tuning = driveTuning(entry);
    // The tyres' lowest point under the model's origin, with the suspension at rest.
    float lowest = tuning.wheelOffset.y - tuning.suspensionRestLength - tuning.wheelRadius;
    SceneObject& look = scene.createObject("look", &root);
    look.transform().localPosition = {0.0f, -surfaceBelow - lowest, 0.0f};
    buildVehicleModel(look, entry);

    // Darkest under the body, gone a little past its outline.
    const glm::vec3 half = entry.physics.halfExtents;
    const glm::vec3 dark = surfaceColour * 0.25f;
    auto ring = [&](float grow, float shade) {
        return Ring{half.x * grow + 0.05f, half.z * grow + 0.05f, opaque(glm::mix(dark, surfaceColour, shade))};
    };
    MeshRef shadow = flatDisc({ring(0.0f, 0.0f), ring(0.8f, 0.05f), ring(1.05f, 0.45f), ring(1.3f, 0.85f),
                               ring(1.55f, 1.0f)},
                              0.0f, 32, "contact shadow");
    SceneObject& blot = scene.createObject("contactShadow", &root);
    blot.transform().localPosition = {0.0f, -surfaceBelow + 0.006f, 0.0f};
    auto& r = blot.addComponent<MeshRenderer>(shadow, makeMaterial("contact shadow", glm::vec4(1.0f), 0.0f, 0.3f));
    r.castShadows = false;
}

} // namespace stuntline
