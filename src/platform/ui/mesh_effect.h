#pragma once
// The mesh-effect hook over a widget's vertices. When the renderer builds a widget's geometry
// (a Text's glyph quads), it hands the vertices to every active MeshEffect on the widget's
// object, in component order, before drawing them: applyMeshEffects(object, vertices). An effect
// may change any vertex in place; it cannot add or remove vertices.
//
// Positions are the widget's local geometry coordinates: reference pixels from the centre of the
// widget's rectangle, x to the right, y up (larger is higher). Colours replace the widget's own
// colour for that vertex (straight alpha, 0-255).
//
// Enabling or disabling an effect (its own flag or its object's activity) raises the object's
// "geometry dirty" flag, so a renderer that keeps built geometry rebuilds it and the effect shows
// or vanishes with the component. The flag lives on the object (UiGeometryState), so it outlives
// the effect that raised it.

#include "platform/core/component.h"

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/gtc/type_precision.hpp>

namespace stuntline {

class SceneObject;

struct UiVertex {
    glm::vec2 position{0.0f};
    glm::u8vec4 color{255, 255, 255, 255};
    glm::vec2 uv{0.0f};
};

// A widget's vertices as quads of four corners each, in the order they were added. Each quad's
// corners go round it (a glyph: bottom left, top left, top right, bottom right); as triangles a
// quad is corners 0, 1, 2 and 2, 3, 0.
class UiVertexSet {
public:
    static constexpr std::size_t kQuadCorners = 4;
    static constexpr std::size_t kQuadTriangleVertices = 6;

    void addQuad(const UiVertex& c0, const UiVertex& c1, const UiVertex& c2, const UiVertex& c3);
    void clear() { vertices_.clear(); }

    std::size_t count() const { return vertices_.size(); }
    bool empty() const { return vertices_.empty(); }
    // Out of range: a default vertex is read and a write is ignored, so an effect's bad index
    // never reaches past the set.
    UiVertex vertex(std::size_t i) const { return i < vertices_.size() ? vertices_[i] : UiVertex{}; }
    void setVertex(std::size_t i, const UiVertex& v) {
        if (i < vertices_.size()) vertices_[i] = v;
    }
    // A copy of every quad as two triangles: six vertices per quad.
    std::vector<UiVertex> triangleList() const;

    const std::vector<UiVertex>& vertices() const { return vertices_; }

private:
    std::vector<UiVertex> vertices_;
};

// Base of the effects. Placed on the widget's object; the renderer calls modifyMesh on each
// geometry rebuild, whether or not the effect is active, through applyMeshEffects, which passes
// over inactive ones. The activation hooks are the base's own: they keep the dirty flag.
class MeshEffect : public Component {
public:
    virtual void modifyMesh(UiVertexSet& vertices) = 0;

    void onCreate() final;
    void onEnable() final;
    void onDisable() final;
};

// The object's "geometry dirty" flag. Starts raised: nothing is built yet.
class UiGeometryState : public Component {
public:
    bool dirty = true;
};

// Raises the flag of `object` (adding its state when absent, unless the object is going).
void markGeometryDirty(SceneObject& object);
// Reads and lowers the flag: true when an effect changed since the last take.
bool takeGeometryDirty(SceneObject& object);
// Runs every active MeshEffect of `object` over `vertices`, in component order.
void applyMeshEffects(const SceneObject& object, UiVertexSet& vertices);

} // namespace stuntline
