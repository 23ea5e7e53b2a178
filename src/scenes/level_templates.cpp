#include "scenes/level_templates.h"

#include "gameplay/course/level_layout.h"
#include "gameplay/coins_rotator.h"
#include "gameplay/course_info.h"
#include "gameplay/obj_rotate.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/core/engine.h"
#include "platform/files/data_folder.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/course_art.h"
#include "scenes/pickup_models.h"
#include "scenes/world_ground.h"
#include "scenes/world_textures.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace stuntline {

namespace {

struct CourseMaterials {
    MaterialRef road = makeMaterial("road", {0.24f, 0.25f, 0.28f, 1.0f});
    MaterialRef ramp = makeMaterial("ramp", {0.95f, 0.55f, 0.1f, 1.0f});
    MaterialRef wall = makeMaterial("wall", {0.75f, 0.75f, 0.78f, 1.0f});
    MaterialRef rail = makeMaterial("rail", {0.85f, 0.15f, 0.12f, 1.0f});
    MaterialRef crate = makeMaterial("crate", {0.75f, 0.12f, 0.08f, 1.0f}, 0.1f);
    MaterialRef gate = makeMaterial("gate", {0.95f, 0.95f, 0.95f, 1.0f});
    MaterialRef coin = makeMaterial("coin", {1.0f, 0.8f, 0.1f, 1.0f}, 0.35f, 0.9f);
    MaterialRef nitro = makeMaterial("nitro", {0.2f, 0.6f, 1.0f, 1.0f}, 0.5f, 0.8f);
    MaterialRef finish = makeMaterial("finish", {0.2f, 1.0f, 0.4f, 0.35f}, 0.6f);
    MaterialRef water = makeMaterial("water", {0.1f, 0.35f, 0.65f, 0.85f}, 0.0f, 0.9f);
};

const CourseMaterials& materials() {
    static const CourseMaterials m;
    return m;
}

const WorldTextures& texturesFor(SceneObject& root) {
    return worldTextures(root.engine().service<DataFolder>(), &root.engine().log());
}

MaterialRef crateMaterial(SceneObject& root) {
    static const MaterialRef m = makeTexturedMaterial("explosive crate", texturesFor(root).crate, glm::vec4(1.0f), 0.05f, 0.2f);
    return m;
}

MaterialRef materialOf(BoxKind kind) {
    const CourseMaterials& m = materials();
    switch (kind) {
    case BoxKind::Road: return m.road;
    case BoxKind::Ramp: return m.ramp;
    case BoxKind::Wall: return m.wall;
    case BoxKind::Rail: return m.rail;
    case BoxKind::Crate: return m.crate;
    case BoxKind::Gate: return m.gate;
    case BoxKind::Coin: return m.coin;
    case BoxKind::Nitro: return m.nitro;
    case BoxKind::Finish: return m.finish;
    case BoxKind::Water: return m.water;
    case BoxKind::Drop: return nullptr;
    }
    return nullptr;
}

// Kinds the course art draws (course_art.h); the rest draw as their own objects.
bool drawnByArt(BoxKind kind) {
    return kind == BoxKind::Road || kind == BoxKind::Ramp || kind == BoxKind::Wall || kind == BoxKind::Rail ||
           kind == BoxKind::Gate || kind == BoxKind::Finish;
}

SceneObject& addBox(SceneObject& root, const Box& box, bool trigger, int index, bool withArt) {
    SceneObject& o = root.scene().createObject(std::string(boxKindName(box.kind)) + "_" + std::to_string(index), &root);
    o.setTag(box.tag);
    o.transform().localPosition = box.centre;
    o.transform().localRotation = box.rotation;
    auto& collider = o.addComponent<BoxCollider>(box.halfExtents);
    collider.isTrigger = trigger;
    collider.followsTransform = false; // the course never moves
    if (withArt && drawnByArt(box.kind)) return o;
    if (withArt && box.kind == BoxKind::Crate) {
        o.addComponent<MeshRenderer>(crateMesh(), crateMaterial(root)).size = box.halfExtents * 2.0f;
        return o;
    }
    if (withArt && box.kind == BoxKind::Coin) {
        auto& r = o.addComponent<MeshRenderer>(coinMesh(), coinMaterial());
        r.farMesh = farCoinMesh();
        r.farDistance = kPickupFarDistance;
        r.size = glm::vec3(box.halfExtents.x / 0.7f);
        r.castShadows = false;
        return o;
    }
    if (withArt && box.kind == BoxKind::Nitro) {
        auto& r = o.addComponent<MeshRenderer>(nitroMesh(), nitroMaterial());
        r.farMesh = farNitroMesh();
        r.farDistance = kPickupFarDistance;
        r.size = glm::vec3(box.halfExtents.x / 0.8f * 1.2f);
        r.castShadows = false;
        return o;
    }
    if (withArt && box.kind == BoxKind::Water) {
        o.addComponent<MeshRenderer>(waterSurfaceMesh(box.halfExtents), waterMaterial(texturesFor(root))).castShadows = false;
        return o;
    }
    if (MaterialRef mat = materialOf(box.kind)) {
        MeshShape shape = box.kind == BoxKind::Coin ? MeshShape::Cylinder
                          : box.kind == BoxKind::Nitro ? MeshShape::Sphere
                                                       : MeshShape::Box;
        auto& mesh = o.addComponent<MeshRenderer>(shape, mat, box.halfExtents * 2.0f);
        mesh.castShadows = !trigger;
    }
    return o;
}

} // namespace

Prefab levelTemplate(const LevelLayout& layout) {
    const LevelLayout* source = &layout;
    return Prefab{"level", [source](SceneObject& root) {
                      auto& info = root.addComponent<CourseInfo>();
                      info.levelName = source->name;
                      info.waypoints = source->waypoints;
                      info.courseLength = source->courseLength;
                      int i = 0;
                      for (const Box& b : source->solids) addBox(root, b, false, i++, true);
                      buildCourseArt(root, *source, texturesFor(root));
                      buildGroundAndScenery(root, *source, texturesFor(root));
                      // Coins spin under their own parent; nitro pick-ups and the checkpoints
                      // (for the P shortcut) hang off the props spinner.
                      SceneObject& coins = root.scene().createObject("coins", &root);
                      auto& props = root.addComponent<ObjRotate>();
                      props.ySpeed = 90.0f;
                      for (const Box& b : source->triggers) {
                          SceneObject& o = addBox(b.kind == BoxKind::Coin ? coins : root, b, true, i++, true);
                          if (b.kind == BoxKind::Nitro) props.yRotate.emplace_back(o);
                      }
                      coins.addComponent<CoinsRotator>();
                      SceneObject& checkPoints = root.scene().createObject("checkPoints", &root);
                      const auto& wps = source->waypoints;
                      for (size_t k = 1; k <= 4 && wps.size() > 8; ++k) {
                          const Waypoint& w = wps[k * (wps.size() - 1) / 5];
                          const Waypoint& next = wps[std::min(wps.size() - 1, k * (wps.size() - 1) / 5 + 1)];
                          SceneObject& cp = root.scene().createObject("checkPoint" + std::to_string(k), &checkPoints);
                          cp.transform().localPosition = w.position;
                          glm::vec3 d = next.position - w.position;
                          cp.transform().localRotation = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
                      }
                      props.checkPoints = checkPoints;
                  }};
}

Prefab fallbackLevelTemplate() {
    return Prefab{"level", [](SceneObject& root) {
                      root.addComponent<CourseInfo>().levelName = "Empty lot";
                      Box ground;
                      ground.centre = {0.0f, -0.5f, 0.0f};
                      ground.halfExtents = {200.0f, 0.5f, 200.0f};
                      addBox(root, ground, false, 0, false);
                  }};
}

} // namespace stuntline
