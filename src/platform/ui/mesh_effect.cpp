#include "platform/ui/mesh_effect.h"

#include "platform/core/scene_object.h"

namespace stuntline {

void UiVertexSet::addQuad(const UiVertex& c0, const UiVertex& c1, const UiVertex& c2, const UiVertex& c3) {
    vertices_.insert(vertices_.end(), {c0, c1, c2, c3});
}

std::vector<UiVertex> UiVertexSet::triangleList() const {
    static constexpr std::size_t kOrder[kQuadTriangleVertices] = {0, 1, 2, 2, 3, 0};
    std::vector<UiVertex> out;
    std::size_t quads = vertices_.size() / kQuadCorners;
    out.reserve(quads * kQuadTriangleVertices);
    for (std::size_t q = 0; q < quads; ++q)
        for (std::size_t corner : kOrder) out.push_back(vertices_[q * kQuadCorners + corner]);
    return out;
}

// The state is added when the effect first wakes, while its object is live, so enable and
// disable (which also run while an object is torn down) only flip a field.
void MeshEffect::onCreate() {
    if (!object().getComponent<UiGeometryState>()) object().addComponent<UiGeometryState>();
}
void MeshEffect::onEnable() { markGeometryDirty(object()); }
void MeshEffect::onDisable() { markGeometryDirty(object()); }

void markGeometryDirty(SceneObject& object) {
    if (auto* state = object.getComponent<UiGeometryState>()) {
        state->dirty = true;
        return;
    }
    if (object.destroyRequested()) return;
    object.addComponent<UiGeometryState>();
}

bool takeGeometryDirty(SceneObject& object) {
    auto* state = object.getComponent<UiGeometryState>();
    if (!state || !state->dirty) return false;
    state->dirty = false;
    return true;
}

void applyMeshEffects(const SceneObject& object, UiVertexSet& vertices) {
    for (MeshEffect* effect : object.getComponents<MeshEffect>())
        if (effect->isActiveAndEnabled()) effect->modifyMesh(vertices);
}

} // namespace stuntline
