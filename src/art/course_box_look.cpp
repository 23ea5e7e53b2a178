/*
 * Picks what a course box is drawn with and hangs it on the box's own object. With art on,
 * addCourseBoxLook returns early for the solids merged elsewhere and gives crates, coins, nitro
 * and water their models; what falls through gets a plain shape in its materialOf colour, or
 * nothing where that is null. Materials are built on first use and then shared, and
 * worldTexturesFor decides which set of textures the crate and water materials carry.
 */
#include "art/course_box_look.h"

#include "art/pickup_models.h"
#include "art/world_drawing.h"
#include "art/world_textures.h"
#include "gameplay/course/level_layout.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
#include "platform/render/mesh_renderer.h"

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

// The set is told by its address, not its content, so this relies on worldTextureSizes returning
// the same object each time.
MaterialRef crateMaterial(SceneObject& root) {
    const WorldTextures& textures = worldTexturesFor(root);
    auto make = [&] { return makeTexturedMaterial("explosive crate", textures.crate, glm::vec4(1.0f), 0.05f, 0.2f); };
    // One for each set of textures: a process may hold sessions that draw and ones that do not.
    if (&textures == &worldTextureSizes()) {
        static const MaterialRef undrawn = make();
        return undrawn;
    }
    static const MaterialRef drawn = make();
    return drawn;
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
    // Null means no renderer is added: a Drop box stays invisible with or without art.
    case BoxKind::Drop: return nullptr;
    }
    return nullptr;
}

// Kinds the course art draws (course_art.h); the rest draw as their own objects.
bool drawnByArt(BoxKind kind) {
    // With art on, a kind listed here gets no renderer of its own, so it must be one the course
    // art draws or it would vanish.
    return kind == BoxKind::Road || kind == BoxKind::Ramp || kind == BoxKind::Wall || kind == BoxKind::Rail ||
           kind == BoxKind::Gate || kind == BoxKind::Finish;
}

} // namespace

const WorldTextures& worldTexturesFor(SceneObject& root) {
    if (!drawsWorld(root.engine())) return worldTextureSizes();
    return worldTextures(root.engine().service<DataFolder>(), &root.engine().log());
}

void addCourseBoxLook(SceneObject& object, SceneObject& root, const Box& box, bool trigger, bool withArt) {
    if (withArt && drawnByArt(box.kind)) return;
    if (withArt && box.kind == BoxKind::Crate) {
        // The crate mesh is a unit cube, so its size is the full extents: half extents of 0.5 give
        // 1.
        object.addComponent<MeshRenderer>(crateMesh(), crateMaterial(root)).size = box.halfExtents * 2.0f;
        return;
    }
    if (withArt && box.kind == BoxKind::Coin) {
        auto& r = object.addComponent<MeshRenderer>(coinMesh(), coinMaterial());
        r.farMesh = farCoinMesh();
        r.farDistance = kPickupFarDistance;
        // Scaled evenly from x alone to keep the coin round: a half extent of 0.7 gives scale 1
        // and the mesh's own radius of 0.66, just inside the box.
        r.size = glm::vec3(box.halfExtents.x / 0.7f);
        r.castShadows = false;
        return;
    }
    if (withArt && box.kind == BoxKind::Nitro) {
        auto& r = object.addComponent<MeshRenderer>(nitroMesh(), nitroMaterial());
        r.farMesh = farNitroMesh();
        r.farDistance = kPickupFarDistance;
        // A half extent of 0.8 gives scale 1.2, so the canister, 1.2 tall in its mesh, stands 1.44
        // tall.
        r.size = glm::vec3(box.halfExtents.x / 0.8f * 1.2f);
        r.castShadows = false;
        return;
    }
    if (withArt && box.kind == BoxKind::Water) {
        // The mesh is already built to this box's extents, so no size is set.
        object.addComponent<MeshRenderer>(waterSurfaceMesh(box.halfExtents), waterMaterial(worldTexturesFor(root))).castShadows = false;
        return;
    }
    // Without art every kind comes here; with art, Drop is the only kind named in materialOf that
    // does.
    if (MaterialRef mat = materialOf(box.kind)) {
        MeshShape shape = box.kind == BoxKind::Coin ? MeshShape::Cylinder
                          : box.kind == BoxKind::Nitro ? MeshShape::Sphere
                                                       : MeshShape::Box;
        auto& mesh = object.addComponent<MeshRenderer>(shape, mat, box.halfExtents * 2.0f);
        mesh.castShadows = !trigger;
    }
}

} // namespace stuntline
