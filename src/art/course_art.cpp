#include "art/course_art.h"

#include "gameplay/course/level_layout.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "art/world_textures.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace stuntline {

namespace {

constexpr float kCell = 40.0f;         // metres: merged meshes cover one cell of the ground each
constexpr float kRoadRepeat = 8.0f;    // metres of road per repeat of its texture
constexpr float kPillarEvery = 22.0f;  // metres of road between pillars
constexpr float kLineLift = 0.03f;     // start and finish lines above the road
// Metres a barrier's top fringes reach out: a pixel wide at 1280x720 out to about 50 m. Every
// pixel they cover is shaded, the ones past the first dropped, so no wider.
constexpr float kFringeReach = 0.08f;
constexpr float kFringeFarthest = 60.0f; // m: past this a cell's fringes are left out

enum Look { Road, RoadSide, Ramp, Wall, WallFringe, Rail, Gate, Banner, Count };

struct Looks {
    MaterialRef of[Count];
};

Looks looksFor(const WorldTextures& t) {
    Looks l;
    l.of[Road] = makeTexturedMaterial("asphalt", t.road, glm::vec4(1.0f), 0.0f, 0.15f);
    l.of[RoadSide] = makeTexturedMaterial("concrete", t.concrete, glm::vec4(1.0f), 0.0f, 0.05f);
    l.of[Ramp] = makeTexturedMaterial("chevrons", t.chevrons, glm::vec4(1.0f), 0.0f, 0.25f);
    l.of[Wall] = makeTexturedMaterial("barrier", t.barrier, glm::vec4(1.0f), 0.0f, 0.1f);
    l.of[WallFringe] = makeEdgeFringeMaterial(*l.of[Wall]);
    l.of[Rail] = makeTexturedMaterial("steel", t.metal, glm::vec4(1.0f), 0.0f, 0.8f);
    l.of[Gate] = makeTexturedMaterial("checker", t.checker, glm::vec4(1.0f), 0.0f, 0.3f);
    l.of[Banner] = makeTexturedMaterial("banner", t.banner, glm::vec4(1.0f), 0.25f, 0.2f);
    return l;
}

glm::mat4 boxFrame(const Box& b) { return glm::translate(glm::mat4(1.0f), b.centre) * glm::mat4_cast(b.rotation); }

// A box in its own frame (x across, y up, z along) with each face's texture coordinates given by
// `uv(face, corner)`. Faces: 0 top, 1 bottom, 2 right (+x), 3 left, 4 front (+z), 5 back; only
// those whose bit is set in `faces`.
template <class Uv>
void boxFaces(MeshBuilder& mb, glm::vec3 h, Uv uv, unsigned faces = 0x3f) {
    const glm::vec3 c[6][4] = {
        {{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}},
        {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}},
        {{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}},
        {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}},
        {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}},
        {{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}},
    };
    for (int f = 0; f < 6; ++f)
        if (faces & (1u << f))
            mb.quad(c[f][0], c[f][1], c[f][2], c[f][3], uv(f, c[f][0]), uv(f, c[f][1]), uv(f, c[f][2]), uv(f, c[f][3]));
}

class ArtBuilder {
public:
    ArtBuilder(SceneObject& root, const LevelLayout& layout, const WorldTextures& t)
        : root_(root), layout_(layout), looks_(looksFor(t)) {}

    void build() {
        std::map<int, const RoadPiece*> pieceOfSolid;
        for (const RoadPiece& p : layout_.road)
            if (p.solid >= 0) pieceOfSolid[p.solid] = &p;
        for (size_t i = 0; i < layout_.solids.size(); ++i) {
            const Box& b = layout_.solids[i];
            auto piece = pieceOfSolid.find(int(i));
            switch (b.kind) {
            case BoxKind::Road: road(b, piece != pieceOfSolid.end() ? piece->second : nullptr); break;
            case BoxKind::Ramp: ramp(b); break;
            case BoxKind::Wall: wall(b); break;
            case BoxKind::Rail: rail(b); break;
            case BoxKind::Gate: gate(b); break;
            default: break;
            }
        }
        pillars();
        lines();
        flush();
    }

private:
    MeshBuilder& at(Look look, glm::vec3 where) {
        auto key = std::make_tuple(int(look), int(std::floor(where.x / kCell)), int(std::floor(where.z / kCell)));
        return builders_[key];
    }

    void road(const Box& b, const RoadPiece* piece) {
        const glm::vec3 h = b.halfExtents;
        float along = piece ? 0.5f * (piece->startDistance + piece->endDistance) : 0.0f;
        MeshBuilder& top = at(Road, b.centre);
        top.setTransform(boxFrame(b));
        top.quad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z},
                 {0.0f, (along - h.z) / kRoadRepeat}, {0.0f, (along + h.z) / kRoadRepeat},
                 {1.0f, (along + h.z) / kRoadRepeat}, {1.0f, (along - h.z) / kRoadRepeat});
        MeshBuilder& side = at(RoadSide, b.centre);
        side.setTransform(boxFrame(b));
        side.setColor({0.82f, 0.80f, 0.78f, 1.0f});
        // The slab's sides, ends and underside (the top face is the asphalt's).
        boxFaces(side, h, [&](int f, glm::vec3 p) {
            if (f == 2 || f == 3) return glm::vec2((p.z + along) * 0.25f, p.y * 0.25f);
            if (f == 4 || f == 5) return glm::vec2(p.x * 0.25f, p.y * 0.25f);
            return glm::vec2(p.x * 0.25f, (p.z + along) * 0.25f);
        }, 0x3e);
        side.setColor(glm::vec4(1.0f));
    }

    void ramp(const Box& b) {
        const glm::vec3 h = b.halfExtents;
        MeshBuilder& mb = at(Ramp, b.centre);
        mb.setTransform(boxFrame(b));
        const float rows = std::max(1.0f, std::round(2.0f * h.z / std::max(2.0f * h.x * 0.5f, 1.0f)));
        boxFaces(mb, h, [&](int f, glm::vec3 p) {
            if (f == 0) return glm::vec2(p.x / (2.0f * h.x) + 0.5f, (p.z / (2.0f * h.z) + 0.5f) * rows);
            if (f == 2 || f == 3) return glm::vec2(0.02f, (p.z + p.y) * 0.5f); // the white edge: plain
            return glm::vec2(p.x / (2.0f * h.x) + 0.5f, p.y * 0.5f);
        });
    }

    void wall(const Box& b) {
        const glm::vec3 h = b.halfExtents;
        MeshBuilder& mb = at(Wall, b.centre);
        mb.setTransform(boxFrame(b));
        boxFaces(mb, h, [&](int f, glm::vec3 p) {
            float v = (h.y - p.y) / (2.0f * h.y);
            if (f == 0 || f == 1) return glm::vec2(p.z * 0.25f, 0.6f);
            if (f == 4 || f == 5) return glm::vec2(p.x * 0.25f, v);
            return glm::vec2(p.z * 0.25f, v);
        });
        topFringes(b);
    }

    // The long top edges of a wall, against the sky or whatever lies beyond, stand out as steps
    // without multisampling: each gets a fringe in the top's look slanting up and out, which
    // shows where the top is the outline seen from above or level with it; on the edge nearer the
    // view it lies over the wall's own top. (The edge between the top and the side, inside the
    // outline, is left as it is: a fringe there would cost as much again for a softer contrast.)
    void topFringes(const Box& b) {
        const glm::vec3 h = b.halfExtents;
        const bool alongZ = h.z >= h.x;
        const glm::vec3 across = alongZ ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        const glm::vec3 along = alongZ ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        const float halfAcross = alongZ ? h.x : h.z, halfAlong = alongZ ? h.z : h.x;
        const glm::vec3 up(0, 1, 0);
        MeshBuilder& mb = at(WallFringe, b.centre);
        mb.setTransform(boxFrame(b));
        const float slant = kFringeReach * 0.70710678f;
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 edge = across * (side * halfAcross) + up * h.y;
            const glm::vec3 a = edge - along * halfAlong, c = edge + along * halfAlong;
            const glm::vec2 uva(a.z * 0.25f, 0.6f), uvc(c.z * 0.25f, 0.6f); // the top face's
            mb.edgeFringe(a, c, (across * side + up) * slant, up, uva, uvc);
        }
    }

    void rail(const Box& b) {
        const glm::vec3 h = b.halfExtents;
        MeshBuilder& mb = at(Rail, b.centre);
        mb.setTransform(boxFrame(b));
        // Posts every two metres and two beams, the top one painted.
        int posts = std::max(2, int(std::ceil(2.0f * h.z / 2.0f)) + 1);
        mb.setColor({0.55f, 0.57f, 0.6f, 1.0f});
        for (int i = 0; i < posts; ++i) {
            float z = -h.z + 2.0f * h.z * float(i) / float(posts - 1);
            mb.box({0.0f, 0.0f, z}, {0.06f, h.y, 0.06f}, 2.0f);
        }
        mb.setColor({0.8f, 0.82f, 0.85f, 1.0f});
        mb.box({0.0f, -0.05f * h.y, 0.0f}, {h.x * 0.5f, 0.07f, h.z}, 0.5f);
        mb.setColor({0.9f, 0.2f, 0.15f, 1.0f});
        mb.box({0.0f, 0.85f * h.y, 0.0f}, {h.x, 0.09f, h.z}, 0.5f);
        mb.setColor(glm::vec4(1.0f));
    }

    void gate(const Box& b) {
        const glm::vec3 h = b.halfExtents;
        MeshBuilder& mb = at(Gate, b.centre);
        mb.setTransform(boxFrame(b));
        boxFaces(mb, h, [&](int f, glm::vec3 p) {
            if (f == 0 || f == 1) return glm::vec2(p.x, p.z);
            if (f == 4 || f == 5) return glm::vec2(p.x, p.y);
            return glm::vec2(p.z, p.y);
        });
        hasGate_.insert(int(std::floor(b.centre.x / kCell)) * 65536 + int(std::floor(b.centre.z / kCell)));
        if (h.x > 2.0f) { // the beam: a banner hangs from it on both sides
            MeshBuilder& banner = at(Banner, b.centre);
            banner.setTransform(boxFrame(b));
            const float w = h.x - 0.5f, top = h.y, bottom = -h.y - 1.1f, z = h.z + 0.03f;
            // The world is x right, y up, z ahead: the text runs along +x seen from -z (the
            // approach) and along -x seen from +z (behind), so it reads from both sides.
            banner.quad({-w, bottom, -z}, {-w, top, -z}, {w, top, -z}, {w, bottom, -z}, {0, 1}, {0, 0}, {1, 0}, {1, 1});
            banner.quad({-w, bottom, z}, {w, bottom, z}, {w, top, z}, {-w, top, z}, {1, 1}, {0, 1}, {0, 0}, {1, 0});
            banner.box({0.0f, bottom - 0.05f, 0.0f}, {w, 0.05f, z}, 1.0f);
        }
    }

    // A checkered strip across the road at a point of its surface.
    void line(glm::vec3 at, glm::quat rotation, float width) {
        MeshBuilder& mb = this->at(Gate, at);
        mb.setTransform(glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(rotation));
        const float w = 0.5f * width, d = 0.75f, y = kLineLift;
        mb.quad({-w, y, -d}, {-w, y, d}, {w, y, d}, {w, y, -d}, {0, 0}, {0, 2 * d}, {2 * w, 2 * d}, {2 * w, 0});
    }

    void lines() {
        if (layout_.road.empty()) return;
        line(layout_.startPosition, layout_.startRotation, layout_.road.front().width);
        for (const Box& t : layout_.triggers)
            if (t.kind == BoxKind::Finish) line(layout_.finishPosition, t.rotation, 2.0f * t.halfExtents.x);
    }

    // Columns from under the road down to the ground, one every few metres of road.
    void pillars() {
        float ground = 0.0f;
        bool found = false;
        for (const Box& t : layout_.triggers)
            if (t.kind == BoxKind::Drop) {
                ground = t.centre.y + t.halfExtents.y;
                found = true;
            }
        if (!found) return;
        float next = 0.0f;
        for (const RoadPiece& p : layout_.road) {
            if (p.kind == SegmentKind::Gap || p.kind == SegmentKind::Bridge || p.solid < 0) continue;
            while (next < p.startDistance) next += kPillarEvery;
            for (; next <= p.endDistance; next += kPillarEvery) {
                float t = (next - p.startDistance) / std::max(p.endDistance - p.startDistance, 1e-3f);
                glm::vec3 top = glm::mix(p.start, p.end, t) - glm::vec3(0.0f, 1.0f, 0.0f);
                float height = top.y - ground;
                if (height < 0.5f) continue;
                MeshBuilder& mb = at(RoadSide, top);
                mb.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(top.x, ground + 0.5f * height, top.z)) *
                                glm::rotate(glm::mat4(1.0f), p.heading, glm::vec3(0, 1, 0)));
                mb.setColor({0.75f, 0.74f, 0.72f, 1.0f});
                mb.box(glm::vec3(0.0f), {0.7f, 0.5f * height, 0.7f}, 0.5f);
                mb.box({0.0f, 0.5f * height - 0.2f, 0.0f}, {0.45f * p.width, 0.2f, 0.8f}, 0.5f);
            }
        }
    }

    void flush() {
        for (auto& [key, mb] : builders_) {
            if (mb.empty()) continue;
            int look = std::get<0>(key);
            SceneObject& o = root_.scene().createObject("art", &root_);
            auto& r = o.addComponent<MeshRenderer>(mb.finish("course"), looks_.of[look]);
            // The road's slab and pillars would only shadow the ground, which takes no shadows.
            r.castShadows = look != Road && look != RoadSide && look != WallFringe;
            // A barrier's top is seldom in shadow: its fringes are spared the lookup. Farther than
            // a pixel of their reach they smooth nothing, so they are not drawn there.
            if (look == WallFringe) {
                r.receiveShadows = false;
                r.maxDistance = kFringeFarthest;
            }
            r.landmark = look == Banner || (look == Gate && hasGate_.count(std::get<1>(key) * 65536 + std::get<2>(key)));
        }
    }

    SceneObject& root_;
    const LevelLayout& layout_;
    Looks looks_;
    std::map<std::tuple<int, int, int>, MeshBuilder> builders_;
    std::set<int> hasGate_; // cells holding the finish gate's posts or beam
};

} // namespace

void buildCourseArt(SceneObject& root, const LevelLayout& layout, const WorldTextures& textures) {
    ArtBuilder(root, layout, textures).build();
}

} // namespace stuntline
