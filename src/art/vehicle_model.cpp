/*
 * Builds the meshes and scene objects for a vehicle's look, its driving effects and its wreck, all
 * in proportion to the half extents of the catalog entry. A small style table gives each vehicle
 * its silhouette, and the mesh functions turn style and half extents into body, glass and lamps.
 * The wreck runs those same functions again and then bends and burns the result, so a change to a
 * vehicle's shape carries over to its wreck. Effects for driving are only placed and wired here,
 * while those of the wreck start themselves.
 */
#include "art/vehicle_model.h"

#include "art/camera_shake.h"
#include "art/course_box_look.h"
#include "art/effect_tuning.h"
#include "art/pickup_models.h"
#include "art/vehicle_effects.h"
#include "art/world_textures.h"
#include "gameplay/course/drive_tuning.h"
#include "gameplay/course/vehicle_catalog.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace stuntline {

namespace {

// The wreck's explosion goes off as the wreck appears.
struct BurstOnStart : Component {
    // Looks for the effect on its own object only, so each wreck object that carries a particle
    // effect needs its own copy of this component.
    void onStart() override {
        if (auto* fx = object().getComponent<ParticleEffect>()) fx->play();
    }
};

// And the camera shakes with it.
struct ShakeOnStart : Component {
    // The tuning is read when the wreck starts. This switch is separate from the explosion's: the
    // wreck adds the component only when the explosion is on, so a shake needs both.
    void onStart() override {
        const EffectsSettings::Shake shake = effectTuning(engine()).shake;
        if (shake.on) CameraShake::kickMainCamera(*this, shake.strength, shake.seconds);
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

// Matches the catalog name exactly. A name not listed here gets the Scout's shape, so a new
// vehicle still has a body before it has a style of its own.
BodyStyle styleOf(const std::string& name) {
    if (name == "Drifter") return {-0.55f, 0.25f, 1.55f, 0.35f, 0.45f, true, 0.0f};
    if (name == "Bulldog") return {-0.2f, 0.45f, 1.95f, 0.55f, 0.5f, false, 0.7f};
    if (name == "Comet") return {-0.45f, 0.2f, 1.3f, 0.15f, 0.35f, true, 0.0f};
    if (name == "Phantom") return {-0.6f, 0.3f, 1.45f, 0.3f, 0.5f, false, 0.0f};
    return {-0.7f, 0.35f, 1.8f, 0.4f, 0.6f, false, 0.0f}; // Scout: a tall hatch
}

// Lengths along x, y and z are shares of the half extents h, so the body follows the collider's
// size; only thin details such as the roof plate and the spoiler's profile are in metres.
MeshRef bodyMesh(const BodyStyle& st, glm::vec3 h) {
    MeshBuilder mb;
    using S = MeshBuilder::Section;
    const float bottom = -0.85f * h.y;
    // Each section is z, half width, underside and top, listed from tail to nose. The ends are
    // narrower and their undersides higher: with a half height of 0.5 m the underside lies at
    // -0.425 m amidships and at about -0.30 m under the nose.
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
    // The height from which the spoiler's posts and the bed's walls rise, a little above the
    // higher of hood and tail. For Drifter that is 0.45 + 0.1 = 0.55 of the half height.
    const float belt = (std::max(st.hood, st.tail) + 0.1f) * h.y;
    // The roof, over the glass.
    float rz0 = st.cabinRear * h.z + 0.18f * h.z, rz1 = st.cabinFront * h.z - 0.25f * h.z;
    // A thin plate from 5 cm below the roof height to 7 cm above it, so the top of the glass ends
    // inside it. It reaches slightly past the glass at both ends: for Scout from -0.52 to 0.10 of
    // the half length, over glass that is full height from -0.50 to 0.07.
    mb.loft({{rz0, 0.74f * h.x, st.roof * h.y - 0.05f, st.roof * h.y + 0.07f},
             {rz1, 0.74f * h.x, st.roof * h.y - 0.05f, st.roof * h.y + 0.07f}},
            12, 4.0f);
    if (st.spoiler) {
        // The posts run from the belt up to the wing: for Drifter from 0.55 to 1.2 of the half
        // height, which makes the centre 0.875 and the half size 0.325.
        float z = -0.9f * h.z, top = (st.tail + 0.75f) * h.y;
        for (float x : {-0.6f, 0.6f}) mb.box({x * h.x, 0.5f * (belt + top), z}, {0.05f, 0.5f * (top - belt), 0.06f}, 1.0f);
        // The wing's profile is drawn in x and y and extruded along z from 0 to 1. Read from the
        // right, the scale stretches that to the car's full width, the turn lays it along x, and
        // the move starts it at the left side.
        mb.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f * h.x, top, z)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, 2.0f * h.x)));
        mb.prism({{-0.22f, -0.02f}, {0.18f, -0.05f}, {0.2f, 0.03f}, {-0.2f, 0.06f}}, 0.0f, 1.0f);
        // The transform stays set on the builder, so it has to be cleared or the boxes added after
        // it would be turned and stretched like the wing.
        mb.setTransform(glm::mat4(1.0f));
    }
    if (st.bedLength > 0.0f) {
        // The load bed's floor sits low: walls around it in the paint.
        float z0 = -1.0f * h.z, z1 = st.cabinRear * h.z, top = (st.tail + 0.45f) * h.y;
        // For Bulldog the side walls run from -1.0 to -0.2 of the half length and rise from 0.65
        // to 0.95 of the half height, their outer faces flush with the collider's sides.
        mb.box({0.92f * h.x, 0.5f * (belt + top), 0.5f * (z0 + z1)}, {0.08f * h.x, 0.5f * (top - belt), 0.5f * (z1 - z0)}, 1.0f);
        mb.box({-0.92f * h.x, 0.5f * (belt + top), 0.5f * (z0 + z1)}, {0.08f * h.x, 0.5f * (top - belt), 0.5f * (z1 - z0)}, 1.0f);
    }
    return mb.finish("body");
}

MeshRef glassMesh(const BodyStyle& st, glm::vec3 h) {
    MeshBuilder mb;
    // Starts 0.05 of the half height below the belt used in bodyMesh, and must use the same style
    // values, or the glass would part from the roof plate laid over it.
    const float belt = (std::max(st.hood, st.tail) + 0.05f) * h.y, roof = st.roof * h.y;
    float z0 = st.cabinRear * h.z, z1 = st.cabinFront * h.z;
    // The first and last sections are only 5 cm tall and the two between reach the roof, which is
    // what slopes the rear window and the windscreen.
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
    // addVehicleEffects puts the nitro flame at the same shares of x and y, so moving the pipe
    // means moving the flame too.
    mb.box({0.5f * h.x, -0.6f * h.y, -1.0f * h.z}, {0.06f, 0.06f, 0.1f}, 1.0f);
    return mb.finish("lights");
}

// A tyre with its rim, its axle along x; `outward` is the side (+1 or -1) its rim faces.
MeshRef wheelMesh(float r, float width, float outward) {
    MeshBuilder mb;
    const float w = 0.5f * width;
    // The lathe turns its profile about y. A quarter turn about z lays that axis along x, and its
    // sign decides whether the profile's +y end, the rim's face, points to +x or to -x.
    mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(outward > 0 ? -90.0f : 90.0f), glm::vec3(0, 0, 1)));
    mb.setColor({0.07f, 0.07f, 0.08f, 1.0f});
    mb.lathe({{0.6f * r, -w}, {0.93f * r, -w}, {r, -0.6f * w}, {r, 0.6f * w}, {0.93f * r, w}, {0.6f * r, w}}, 14);
    mb.setColor({0.78f, 0.8f, 0.84f, 1.0f});
    // The rim reaches 0.62 of the radius and the tyre starts at 0.6, so the two overlap and no gap
    // shows between them.
    mb.lathe({{0.0f, -0.7f * w}, {0.62f * r, -0.7f * w}, {0.62f * r, 0.8f * w}, {0.2f * r, 0.8f * w}, {0.12f * r, 0.95f * w}, {0.0f, 0.95f * w}}, 10);
    // Five dark slots between the spokes, so the spin shows.
    mb.setColor({0.2f, 0.2f, 0.22f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        float a = 6.2831853f * float(i) / 5.0f;
        mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(outward > 0 ? -90.0f : 90.0f), glm::vec3(0, 0, 1)) *
                        glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 1, 0)));
        // Centred just beyond the rim's face, 0.82 against 0.8 of the half width, so the slots
        // stand out of it instead of being hidden inside. They span 0.26 to 0.54 of the radius,
        // between hub and tyre, and sit 72 degrees apart.
        mb.box({0.0f, 0.82f * w, 0.4f * r}, {0.07f * r, 0.02f, 0.14f * r}, 1.0f);
    }
    return mb.finish("wheel");
}


// A flat bent sheet of the body, for the wreck's loose panels: a box folded along its middle.
MeshRef panelMesh(float size) {
    MeshBuilder mb;
    // Both halves start at the origin and tilt upwards away from it, one by 18 degrees and the
    // other by 24, which leaves a shallow V folded by 42 degrees.
    mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(18.0f), glm::vec3(0, 0, 1)));
    mb.box({0.4f * size, 0.0f, 0.0f}, {0.4f * size, 0.04f * size, 0.5f * size}, 1.0f);
    mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(-24.0f), glm::vec3(0, 0, 1)));
    mb.box({-0.4f * size, 0.0f, 0.0f}, {0.4f * size, 0.04f * size, 0.5f * size}, 1.0f);
    return mb.finish("panel");
}

// `mesh` after the blast: the nose crushed in and down, the roof dented, every panel a little
// bent (fixed by position, no random draw), and the paint burnt: soot over most of it, the paint
// showing through dark in patches, rust where it ran hottest.
MeshRef wreckedMesh(const MeshRef& mesh, glm::vec3 half, glm::vec3 paint, glm::vec3 soot) {
    // Works on a copy, so the mesh passed in keeps its shape. That mesh must not be null.
    auto out = std::make_shared<MeshData>(*mesh);
    out->name = mesh->name + " wrecked";
    const glm::vec3 rust(0.36f, 0.17f, 0.07f), black(0.05f, 0.045f, 0.04f);
    for (MeshVertex& v : out->vertices) {
        glm::vec3 p = v.position;
        // The steps below read their weights from n, taken before anything moves, so one dent does
        // not feed the next. The lower limit keeps a zero half extent from dividing by zero.
        const glm::vec3 n = p / glm::max(half, glm::vec3(1e-3f)); // about -1..1 over the body
        const float nose = std::max(0.0f, n.z - 0.3f);
        // Nothing happens behind n.z = 0.3, and the push grows with the square beyond it. At the
        // very nose the weight is 0.7, so the vertex moves back by 0.35 * 0.49, about 0.17 of the
        // half length.
        p.z -= 0.35f * half.z * nose * nose;
        p.y -= 0.4f * half.y * nose * std::max(0.0f, n.y + 0.5f);
        // Touches only what stands above 0.8 of the half height. In the middle of a roof at 1.8
        // both cosines are 1 and the drop is 0.3 of the half height.
        p.y -= 0.3f * half.y * std::max(0.0f, n.y - 0.8f) * std::cos(2.5f * n.z) * std::cos(2.0f * n.x);
        p += 0.06f * half * glm::vec3(std::sin(7.1f * n.z + 3.0f * n.y), std::sin(5.3f * n.x + 4.1f * n.z),
                                      std::sin(6.7f * n.x + 2.3f * n.y));
        v.position = p;
        // Runs from 0 to 1 and is cubed below, which keeps paint rare: at the middle value 0.5
        // only an eighth of the mix is paint, itself darkened to a quarter.
        const float burn = 0.5f + 0.5f * std::sin(4.3f * n.x + 3.1f * n.z) * std::cos(3.7f * n.y + 1.9f * n.z);
        const float hot = std::max(0.0f, std::sin(2.9f * n.z - 1.7f * n.x + 0.5f));
        glm::vec3 c = glm::mix(glm::mix(black, soot, 0.5f), paint * 0.25f, burn * burn * burn);
        c = glm::mix(c, rust, 0.3f * hot * hot * hot);
        // Multiplied into the old colour and not put in its place, so dark trim stays darker than
        // the panels around it.
        v.color = glm::vec4(c, 1.0f) * v.color;
    }
    return out;
}
} // namespace

void buildVehicleModel(SceneObject& root, const VehicleEntry& entry) {
    Scene& scene = root.scene();
    const glm::vec3 half = entry.physics.halfExtents;
    const BodyStyle style = styleOf(entry.name);
    auto paint = makeMaterial(entry.name + " paint", glm::vec4(entry.physics.color, 1.0f), 0.0f, 0.75f);
    auto glass = makeMaterial("glass", {0.12f, 0.17f, 0.24f, 1.0f}, 0.0f, 0.95f);
    // The lamp and wheel materials are plain white because their meshes carry the colours in their
    // vertices, which lets one material serve headlights, tail lights and exhaust pipe.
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
    // One mesh for each side, shared by its front and rear wheel; they differ only in which way
    // the rim faces.
    const MeshRef left = wheelMesh(r, 0.3f, -1.0f), right = wheelMesh(r, 0.3f, 1.0f);
    for (int i = 0; i < Vehicle::kWheels; ++i) {
        SceneObject& w = scene.createObject(names[i], &root);
        glm::vec3 at = tuning.wheelOffset;
        // The tuning holds one offset, mirrored for the other wheels: even indices flip x and
        // indices from 2 up flip z. An offset of (0.8, y, 1.3) puts wheel 2, the rear left, at
        // (-0.8, y, -1.3).
        if (i % 2 == 0) at.x = -at.x;
        if (i >= 2) at.z = -at.z;
        at.y -= tuning.suspensionRestLength;
        w.transform().localPosition = at;
        SceneObject& tyre = scene.createObject("tyre", &w);
        tyre.addComponent<MeshRenderer>(i % 2 == 0 ? left : right, rubber);
        // The vehicle is given the outer object, and the mesh hangs on a child of it. The Vehicle
        // has to be on the root before this function runs, or the wheels are never handed over.
        if (vehicle) vehicle->wheelVisuals[size_t(i)] = w;
    }
}

void addVehicleEffects(SceneObject& root, const VehicleEntry& entry) {
    Scene& scene = root.scene();
    const glm::vec3 half = entry.physics.halfExtents;
    auto& fx = root.addComponent<VehicleEffects>();
    SceneObject& exhaust = scene.createObject("exhaustFlame", &root);
    // Just behind the pipe from lightsMesh: with a half length of 2 m the pipe ends at -2.1 m and
    // the flame starts at -2.16 m.
    exhaust.transform().localPosition = {0.5f * half.x, -0.6f * half.y, -1.08f * half.z};
    const EffectsSettings::Nitro nitro = effectTuning(root.engine()).nitro;
    // With the kick on: a long roaring jet, white-hot at the nozzle, orange at its end.
    auto& flame = exhaust.addComponent<ParticleEffect>(
        ParticleStyle::Flame, makeMaterial("nitro flame", {1.0f, 0.6f, 0.35f, 1.0f}, 1.0f), nitro.on ? nitro.flameCount : 36,
        0.3f);
    // Looped because the flame has to last as long as the nitro does. It is not started here:
    // VehicleEffects plays and stops it.
    flame.loop = true;
    if (nitro.on) {
        flame.scale = 1.7f;
        flame.spread = {1.0f, 1.0f, 1.6f};
    }
    fx.flame = flame;
    const VehicleTuning tuning = driveTuning(entry);
    for (int side : {-1, 1}) {
        SceneObject& o = scene.createObject(side < 0 ? "smokeLeft" : "smokeRight", &root);
        // Beside each rear wheel's resting place, half a radius below the hub and so halfway down
        // to the tyre's lowest point.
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
    // The function below runs later, when a wreck is made, and keeps only this pointer. Catalog
    // values and effect tuning are therefore read anew for each wreck.
    const VehicleEntry* e = &entry;
    return Prefab{entry.name + " wreck", [e](SceneObject& root) {
                      Scene& scene = root.scene();
                      const EffectsSettings::Explosion blast = effectTuning(root.engine()).explosion;
                      const glm::vec3 paintColour = e->physics.color;
                      auto charred = makeMaterial("wreck", glm::vec4(1.0f), 0.0f, 0.1f);
                      auto fire = makeMaterial("explosion", {1.0f, 0.45f, 0.1f, 1.0f}, 1.0f);
                      // This burst is there whether or not the explosion tuning is on; the tuning
                      // only decides what is added around it.
                      root.addComponent<ParticleEffect>(ParticleStyle::Explosion, fire, 80, 1.6f);
                      root.addComponent<BurstOnStart>();
                      // Half the debris is the crate's own boards.
                      auto boards = makeTexturedMaterial(
                          "crate debris", worldTexturesFor(root).crate,
                          {0.45f, 0.38f, 0.32f, 1.0f});

                      const glm::vec3 half = e->physics.halfExtents;
                      const BodyStyle style = styleOf(e->name);
                      // The shell: a light husk, so the blast visibly lifts it; the car's own body,
                      // crumpled and burnt, and its cabin smoked black.
                      SceneObject& shell = scene.createObject("shell", &root);
                      auto& body = shell.addComponent<RigidBody>();
                      // Two hundredths of the car's mass but at least 20: a car of 1500 gives 30,
                      // one of 800 would give 16 and is raised to 20.
                      body.setMass(std::max(20.0f, e->physics.mass * 0.02f));
                      shell.addComponent<BoxCollider>(half * glm::vec3(1.0f, 0.8f, 1.0f));
                      shell.addComponent<MeshRenderer>(wreckedMesh(bodyMesh(style, half), half, paintColour, e->wreck.color),
                                                       charred);
                      // A child of the shell and without a body of its own, so the burnt cabin
                      // flies along with it.
                      SceneObject& cabin = scene.createObject("cabin", &shell);
                      cabin.addComponent<MeshRenderer>(wreckedMesh(glassMesh(style, half), half, glm::vec3(0.1f),
                                                                   glm::vec3(0.04f)),
                                                       charred);

                      // Loose parts: wheels torn off, bent panels in the burnt paint, boards.
                      float size = e->wreck.pieceSize;
                      const MeshRef tyre = wheelMesh(0.5f * size, 0.3f * size, 1.0f);
                      // The panel is centred on its fold, so its size stands in for the half
                      // extents that wreckedMesh scales its dents by.
                      const MeshRef panel = wreckedMesh(panelMesh(size), glm::vec3(size), paintColour, e->wreck.color);
                      // Counts from 1 because the shell is the first of the pieces: an entry with
                      // 8 pieces throws 7 loose ones.
                      for (int i = 1; i < e->wreck.pieces; ++i) {
                          SceneObject& piece = scene.createObject("piece" + std::to_string(i), &root);
                          float a = float(i) * 2.39996f; // golden angle: pieces spread evenly
                          // Pieces start on an ellipse within the car's outline, one size above
                          // its half height. Their boxes reach half a size down, so they begin
                          // clear of the shell's box, which is only 0.8 of the half height tall.
                          piece.transform().localPosition = {std::cos(a) * half.x, half.y + size, std::sin(a) * half.z};
                          piece.addComponent<RigidBody>().setMass(15.0f);
                          piece.addComponent<BoxCollider>(glm::vec3(size * 0.5f));
                          // The look on a child, askew: the body and its box fly as they always did.
                          SceneObject& look = scene.createObject("look", &piece);
                          look.transform().localRotation = glm::angleAxis(a, glm::normalize(glm::vec3(1.0f, 0.7f, 0.3f)));
                          // The index picks the look in turn: of 7 pieces, 1, 4 and 7 are tyres, 2
                          // and 5 are panels, 3 and 6 are boards.
                          if (i % 3 == 1) look.addComponent<MeshRenderer>(tyre, charred);
                          else if (i % 3 == 2) look.addComponent<MeshRenderer>(panel, charred);
                          else look.addComponent<MeshRenderer>(crateMesh(), boards).size =
                                   glm::vec3(size * 1.6f, size * 0.25f, size);
                      }
                      // After the shell: the blast pushes the first child.
                      if (blast.on && blast.flash) {
                          SceneObject& flash = scene.createObject("flash", &root);
                          auto& fx = flash.addComponent<ParticleEffect>(
                              ParticleStyle::Explosion, makeMaterial("blast flash", {1.0f, 0.95f, 0.7f, 1.0f}, 1.0f), 10, 0.35f);
                          fx.scale = 2.2f;
                          flash.addComponent<BurstOnStart>();
                      }
                      // A count of zero leaves out the embers as well as the dark bits, since both
                      // take their number from it.
                      if (blast.on && blast.debris > 0) {
                          SceneObject& debris = scene.createObject("debris", &root);
                          auto& fx = debris.addComponent<ParticleEffect>(
                              ParticleStyle::Confetti, makeMaterial("blast debris", {0.16f, 0.14f, 0.13f, 1.0f}, 0.0f),
                              blast.debris, 2.2f);
                          // Small charred bits, thrown far.
                          fx.scale = 1.1f;
                          fx.spread = glm::vec3(2.6f);
                          debris.addComponent<BurstOnStart>();
                          SceneObject& embers = scene.createObject("embers", &root);
                          auto& sparks = embers.addComponent<ParticleEffect>(
                              ParticleStyle::Sparkle, makeMaterial("blast embers", {1.0f, 0.6f, 0.15f, 1.0f}, 1.0f),
                              blast.debris, 0.9f);
                          sparks.scale = 4.0f;
                          embers.addComponent<BurstOnStart>();
                      }
                      // With the explosion tuning off the smoke stays; its own switch counts only
                      // while the tuning is on.
                      if (!blast.on || blast.smoke) {
                          SceneObject& smoke = scene.createObject("smoke", &root);
                          smoke.addComponent<ParticleEffect>(ParticleStyle::Smoke,
                                                             makeMaterial("blast smoke", {0.2f, 0.19f, 0.18f, 0.8f}, 1.0f),
                                                             40, 3.5f);
                          smoke.addComponent<BurstOnStart>();
                      }
                      if (blast.on) root.addComponent<ShakeOnStart>();
                  }};
}

} // namespace stuntline
