/*
 * Grows the land around a level's road and scatters scenery beside it, the same each time for the
 * same layout. Triggers give the base height and the water, then a map grid is filled with each
 * vertex's distance to the road, and the heights follow from that distance, noise and water. The
 * ground is cut into chunk meshes, and scenery is gathered into one mesh per map cell. The order
 * matters: the grid comes before any height, and scenery stands on heights the ground step may
 * already have stored. Where nothing is drawn the same objects are made, with empty ground meshes.
 */
#include "art/world_ground.h"

#include "gameplay/course/level_layout.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "art/noise.h"
#include "art/world_drawing.h"
#include "art/world_textures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace stuntline {

namespace {

constexpr float kMargin = 420.0f;     // ground beyond the course's reach, past the medium far plane
constexpr int kMaxCells = 96;         // per side: the grid coarsens for very long courses
constexpr float kMinCell = 9.0f;      // m: the hills are smooth and the ground by the road flat
constexpr int kChunkCells = 16;       // grid cells per ground mesh, per side
constexpr float kFlatReach = 22.0f;   // metres from the road's centre line kept flat
constexpr float kHillReach = 150.0f;  // where the hills are fully grown
constexpr float kDetailRepeat = 8.0f; // metres per repeat of the ground's detail texture
constexpr float kSceneryEvery = 12.0f; // metres of road between scenery candidates
// Side in metres of the map squares whose scenery is merged into one mesh. Larger squares mean
// fewer objects, but each is then shown or dropped by distance in bigger lumps.
constexpr float kSceneryCell = 60.0f;
constexpr float kSceneryReach = 230.0f; // m: farther scenery is left to the fog

// A water trigger seen from above: `half` lies along the box's own axes, so a point must be turned
// by the inverse rotation before it is compared.
struct WaterRect {
    glm::vec3 centre;
    glm::quat rotation;
    glm::vec2 half; // x across, z along
    float top;
};

// Folds one value into a running hash. The result depends on the order of the calls, and the
// unsigned sums wrap by definition, so it is the same on every platform.
uint32_t mix(uint32_t h, uint32_t v) {
    h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}

// A small deterministic random stream, seeded from the level.
struct Random {
    uint32_t state;
    // Returns a value from 0 up to but not including 1: 24 bits divided by 2^24, which a float
    // holds exactly. Each call moves the stream on, so one more draw anywhere changes all scenery
    // placed after it.
    float next() {
        state = state * 1664525u + 1013904223u;
        uint32_t x = state ^ (state >> 15);
        x *= 2246822519u;
        x ^= x >> 13;
        return float(x & 0xffffffu) / float(0x1000000);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// Serves for a single build: the members fill up as the steps run and are not cleared. It holds
// references only, so root, layout and textures must stay alive until build returns.
class Place {
public:
    Place(SceneObject& root, const LevelLayout& layout, const WorldTextures& t)
        : root_(root), layout_(layout), t_(t), drawn_(drawsWorld(root.engine())) {}

    void build() {
        // An empty road would leave the grid's limits at their starting extremes, so nothing is
        // built.
        if (layout_.road.empty()) return;
        for (const Box& b : layout_.triggers) {
            // The top of the drop box is the valley floor that heights are measured from. With
            // several such boxes the last one counts, and with none there is no ground and no
            // scenery.
            if (b.kind == BoxKind::Drop) base_ = b.centre.y + b.halfExtents.y, haveBase_ = true;
            if (b.kind == BoxKind::Water)
                water_.push_back({b.centre, b.rotation, {b.halfExtents.x, b.halfExtents.z}, b.centre.y + b.halfExtents.y});
        }
        if (!haveBase_) return;
        seed_ = 2166136261u;
        // The cast makes each character a value from 0 to 255 whether or not char is signed, so a
        // name gives the same seed on every platform.
        for (char c : layout_.name) seed_ = mix(seed_, uint8_t(c));
        seed_ = mix(seed_, uint32_t(layout_.courseLength * 10.0f));
        grid();
        ground();
        scenery();
    }

private:
    // Distance from a point to the road's centre line, on the map.
    void grid() {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const RoadPiece& p : layout_.road) {
            lo = glm::min(lo, glm::min(glm::vec2(p.start.x, p.start.z), glm::vec2(p.end.x, p.end.z)));
            hi = glm::max(hi, glm::max(glm::vec2(p.start.x, p.start.z), glm::vec2(p.end.x, p.end.z)));
        }
        lo -= kMargin;
        hi += kMargin;
        // The longer side decides: 2400 m including margins over 96 cells makes cells of 25 m and
        // 97 vertices, one more than the cells. A side of 864 m or less stays at the 9 m minimum.
        cell_ = std::max({(hi.x - lo.x) / float(kMaxCells), (hi.y - lo.y) / float(kMaxCells), kMinCell});
        nx_ = int(std::ceil((hi.x - lo.x) / cell_)) + 1;
        nz_ = int(std::ceil((hi.y - lo.y) / cell_)) + 1;
        origin_ = lo;
        // Starts at the largest float so that any measured distance is smaller. Places that read
        // the grid for heights cap the value at 1e4.
        distance_.assign(size_t(nx_) * size_t(nz_), std::numeric_limits<float>::max());
        const float reach = kHillReach + cell_;
        for (const RoadPiece& p : layout_.road) {
            glm::vec2 a(p.start.x, p.start.z), b(p.end.x, p.end.z);
            // Only vertices in the piece's bounding box, widened by the reach, are measured
            // exactly, which spares a full pass over the grid for each piece.
            glm::vec2 pl = glm::min(a, b) - reach, ph = glm::max(a, b) + reach;
            int x0 = std::max(0, int((pl.x - origin_.x) / cell_)), x1 = std::min(nx_ - 1, int((ph.x - origin_.x) / cell_) + 1);
            int z0 = std::max(0, int((pl.y - origin_.y) / cell_)), z1 = std::min(nz_ - 1, int((ph.y - origin_.y) / cell_) + 1);
            glm::vec2 ab = b - a;
            // The lower limit keeps a piece that has no length on the map from dividing by zero;
            // it is then measured as a point.
            float len2 = std::max(glm::dot(ab, ab), 1e-6f);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    glm::vec2 q = vertexAt(x, z);
                    float t = std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f);
                    // Half the width comes off, so the slot holds metres from the road's edge, and
                    // 0 on the road itself. A point 10 m from the centre of a 12 m road gets 4;
                    // one at 3 m would get -3 and is stored as 0.
                    float d = glm::length(q - (a + ab * t)) - 0.5f * p.width;
                    float& slot = distance_[size_t(z) * size_t(nx_) + size_t(x)];
                    slot = std::min(slot, std::max(d, 0.0f));
                }
        }
        // Beyond the reach of every piece: a chamfer pass each way carries the distance on, so the
        // hills grow smoothly all the way out.
        const float straight = cell_, diagonal = cell_ * 1.41421f;
        // Shortens a vertex's distance if going through the given neighbour is shorter. Neighbours
        // outside the grid are ignored, so the loops need no special case at the borders.
        auto relax = [&](int x, int z, int dx, int dz, float step) {
            int X = x + dx, Z = z + dz;
            if (X < 0 || Z < 0 || X >= nx_ || Z >= nz_) return;
            float& here = distance_[size_t(z) * size_t(nx_) + size_t(x)];
            here = std::min(here, distance_[size_t(Z) * size_t(nx_) + size_t(X)] + step);
        };
        // Scan order and neighbours belong together: this pass looks only at vertices it has
        // already visited, so a distance travels across the whole grid in one sweep. The pass
        // after it does the same from the opposite corner. With 10 m cells, a vertex one diagonal
        // and one straight step from a 160 gets 184.1.
        for (int z = 0; z < nz_; ++z)
            for (int x = 0; x < nx_; ++x) {
                relax(x, z, -1, 0, straight);
                relax(x, z, 0, -1, straight);
                relax(x, z, -1, -1, diagonal);
                relax(x, z, 1, -1, diagonal);
            }
        for (int z = nz_ - 1; z >= 0; --z)
            for (int x = nx_ - 1; x >= 0; --x) {
                relax(x, z, 1, 0, straight);
                relax(x, z, 0, 1, straight);
                relax(x, z, 1, 1, diagonal);
                relax(x, z, -1, 1, diagonal);
            }
    }

    // Map points are vec2 throughout, with y holding the world's z.
    glm::vec2 vertexAt(int x, int z) const { return origin_ + glm::vec2(float(x), float(z)) * cell_; }

    float roadDistance(glm::vec2 p) const {
        float fx = std::clamp((p.x - origin_.x) / cell_, 0.0f, float(nx_ - 1));
        float fz = std::clamp((p.y - origin_.y) / cell_, 0.0f, float(nz_ - 1));
        // The last cell starts at the second to last vertex. A point on the far border gets that
        // cell with a share of 1, so x + 1 and z + 1 stay inside the grid.
        int x = std::min(int(fx), nx_ - 2), z = std::min(int(fz), nz_ - 2);
        float tx = fx - float(x), tz = fz - float(z);
        auto d = [&](int i, int k) { return std::min(distance_[size_t(k) * size_t(nx_) + size_t(i)], 1e4f); };
        return glm::mix(glm::mix(d(x, z), d(x + 1, z), tx), glm::mix(d(x, z + 1), d(x + 1, z + 1), tx), tz);
    }

    // How far outside a water rectangle (negative inside), on the map.
    static float waterOutside(const WaterRect& w, glm::vec2 p) {
        glm::vec3 local = glm::inverse(w.rotation) * (glm::vec3(p.x, w.centre.y, p.y) - w.centre);
        glm::vec2 q = glm::abs(glm::vec2(local.x, local.z)) - w.half;
        // Outside, the distance to the nearest edge or corner; inside, minus the distance to the
        // nearest edge. With half sizes 10 and 20, a local point (13, 24) gives q = (3, 4) and 5
        // m, while (4, 5) gives q = (-6, -15) and -6.
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f);
    }

    // Depends only on its arguments, the seed, the base and the water, which is why a height
    // worked out alone equals the one stored by ground(). The distance passed in must be capped
    // the same way in both places.
    float heightAt(glm::vec2 p, float roadDist, float* sandOut = nullptr) const {
        float grow = glm::smoothstep(kFlatReach, kHillReach, roadDist);
        float far = glm::smoothstep(kHillReach + 60.0f, kMargin, roadDist);
        float h = base_ + 0.25f * planeFbm(p.x * 0.08f, p.y * 0.08f, 2, 3);
        // A layer with no weight here adds exactly nothing: its noise is not worked out.
        if (grow != 0.0f) {
            // For noise between -1 and 1 the hills are 4 to 42 m high, faded in between 22 and 150
            // m from the road. The ridges below start at 210 m and take another byte of the seed,
            // so they do not follow the hills.
            float hills = (planeFbm(p.x * 0.006f, p.y * 0.006f, 4, int(seed_ & 255u)) * 0.5f + 0.5f) * 38.0f + 4.0f;
            h += grow * hills;
        }
        if (far != 0.0f) {
            // Highest where the noise crosses zero, which draws crests as lines; squaring sharpens
            // them.
            float ridge = 1.0f - std::fabs(planeFbm(p.x * 0.004f + 7.0f, p.y * 0.004f, 3, int((seed_ >> 8) & 255u)));
            h += far * ridge * ridge * 110.0f;
        }
        float sand = 0.0f;
        for (const WaterRect& w : water_) {
            float out = waterOutside(w, p);
            // The bed only ever lowers the land here. It starts 1.2 m under the surface at the
            // shore and deepens by 0.3 m per metre to at most 3.7 m: 5 m in, it lies 2.7 m down.
            if (out < 0.0f) h = std::min(h, w.top - 1.2f - std::min(-out * 0.3f, 2.5f));
            else {
                // A bank up to the water's level, sloping down to the valley floor.
                float bank = w.top + 0.25f - std::max(0.0f, out - 5.0f) * 0.35f;
                // Only raises the land, so hills higher than the bank stay. The bank is 0.25 m
                // above the water for the first 5 m; at 15 m it has fallen to 3.25 m below it.
                h = std::max(h, bank);
            }
            // Full sand in the water and up to 2 m from it, none from 10 m on, and the strongest
            // value where several waters meet.
            sand = std::max(sand, 1.0f - glm::smoothstep(2.0f, 10.0f, out));
        }
        if (sandOut) *sandOut = sand;
        return h;
    }

    void ground() {
        // Where nothing is drawn the chunks hold no ground, and the scenery works out only the
        // heights it stands on (vertexHeight).
        std::vector<float> sand;
        if (drawn_) {
            heights_.resize(size_t(nx_) * size_t(nz_));
            sand.resize(heights_.size());
            for (int z = 0; z < nz_; ++z)
                for (int x = 0; x < nx_; ++x) {
                    size_t i = size_t(z) * size_t(nx_) + size_t(x);
                    heights_[i] = heightAt(vertexAt(x, z), std::min(distance_[i], 1e4f), &sand[i]);
                }
        }
        auto material = makeTexturedMaterial("ground", t_.ground, glm::vec4(1.0f), 0.0f, 0.0f);
        MeshRef unmade;
        if (!drawn_) {
            MeshData empty;
            empty.name = "ground";
            unmade = std::make_shared<const MeshData>(std::move(empty));
        }
        // Steps by cells, not vertices: a grid of 97 vertices has 96 cells a side and gives 6 by 6
        // chunks. The last chunk in a row may be smaller.
        for (int cz = 0; cz < nz_ - 1; cz += kChunkCells)
            for (int cx = 0; cx < nx_ - 1; cx += kChunkCells) {
                SceneObject& o = root_.scene().createObject("ground", &root_);
                auto& r = o.addComponent<MeshRenderer>(drawn_ ? chunkMesh(cx, cz, sand) : unmade, material);
                // Nothing stands near enough to the ground to shadow it but what the road lifts 12 m
                // over it: spare it the shadow map.
                r.castShadows = false;
                r.receiveShadows = false;
                r.background = true;
            }
    }

    // The ground of the chunk whose first grid vertex is (cx, cz).
    MeshRef chunkMesh(int cx, int cz, const std::vector<float>& sand) const {
        auto h = [&](int x, int z) {
            // Clamped so that the slope at the grid's border can ask for a neighbour that is not
            // there and gets the border vertex itself.
            return heights_[size_t(std::clamp(z, 0, nz_ - 1)) * size_t(nx_) + size_t(std::clamp(x, 0, nx_ - 1))];
        };
        const glm::vec3 grassA(0.30f, 0.52f, 0.18f), grassB(0.45f, 0.60f, 0.22f), sandC(0.86f, 0.78f, 0.56f),
            rockC(0.50f, 0.46f, 0.42f), snowC(0.95f, 0.96f, 0.98f), dirtC(0.48f, 0.40f, 0.28f);
        MeshData mesh;
        // The end vertex is included, so neighbouring chunks repeat their common border row and
        // meet without a gap. A full chunk has 17 by 17 vertices.
        int ex = std::min(cx + kChunkCells, nx_ - 1), ez = std::min(cz + kChunkCells, nz_ - 1);
        for (int z = cz; z <= ez; ++z)
            for (int x = cx; x <= ex; ++x) {
                glm::vec2 p = vertexAt(x, z);
                float y = h(x, z);
                // The slope comes from the neighbours in the whole grid, not in the chunk, so both
                // chunks give a shared vertex the same normal and no seam shows in the light. With
                // 10 m cells rising 10 m each along x, the vector is (-20, 20, 0) and n.y is about
                // 0.71.
                glm::vec3 n = glm::normalize(glm::vec3(h(x - 1, z) - h(x + 1, z), 2.0f * cell_, h(x, z - 1) - h(x, z + 1)));
                size_t i = size_t(z) * size_t(nx_) + size_t(x);
                float patch = planeFbm(p.x * 0.02f, p.y * 0.02f, 3, 17) * 0.5f + 0.5f;
                glm::vec3 c = glm::mix(grassA, grassB, patch);
                c = glm::mix(c, dirtC, glm::smoothstep(0.62f, 0.8f, patch) * 0.6f);
                c = glm::mix(c, sandC, std::max(sand[i], glm::smoothstep(0.2f, 0.05f, patch) * 0.7f));
                // The limits run downwards: no rock while n.y is 0.88 or more, a slope of up to
                // about 28 degrees, and full rock from 0.7, about 46 degrees.
                float steep = glm::smoothstep(0.88f, 0.7f, n.y);
                float high = glm::smoothstep(base_ + 45.0f, base_ + 70.0f, y);
                c = glm::mix(c, rockC, std::max(steep, high));
                // Comes last because each layer covers the ones before it. Steep ground takes only
                // 0.3 of the snow, so cliffs stay rocky.
                c = glm::mix(c, snowC, glm::smoothstep(base_ + 95.0f, base_ + 115.0f, y) * (n.y > 0.75f ? 1.0f : 0.3f));
                // Texture coordinates follow the world position, so the detail pattern runs on
                // across chunk borders.
                mesh.vertices.push_back(MeshVertex{{p.x, y, p.y}, n, p / kDetailRepeat, glm::vec4(c, 1.0f)});
            }
        const uint32_t w = uint32_t(ex - cx + 1);
        for (uint32_t z = 0; z + 1 < uint32_t(ez - cz + 1); ++z)
            for (uint32_t x = 0; x + 1 < w; ++x) {
                // Four corners of a cell, with a and c on opposite corners. groundAt relies on
                // both triangles sharing the a-c edge, so changing the split here means changing
                // it there.
                uint32_t a = z * w + x, b = a + 1, c = a + w + 1, d = a + w;
                // Up is +y: (d - a) x (b - a) points up for +z rows and +x columns.
                mesh.indices.insert(mesh.indices.end(), {a, d, c, a, c, b});
            }
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const MeshVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        mesh.boundsMin = lo;
        mesh.boundsMax = hi;
        mesh.name = "ground";
        return std::make_shared<const MeshData>(std::move(mesh));
    }

    // The ground's height at a grid vertex: from the grid worked out whole, or alone where it was
    // not (the same value).
    float vertexHeight(int x, int z) const {
        size_t i = size_t(z) * size_t(nx_) + size_t(x);
        return heights_.empty() ? heightAt(vertexAt(x, z), std::min(distance_[i], 1e4f)) : heights_[i];
    }

    float groundAt(glm::vec2 p) const {
        float fx = std::clamp((p.x - origin_.x) / cell_, 0.0f, float(nx_ - 1));
        float fz = std::clamp((p.y - origin_.y) / cell_, 0.0f, float(nz_ - 1));
        int x = std::min(int(fx), nx_ - 2), z = std::min(int(fz), nz_ - 2);
        float tx = fx - float(x), tz = fz - float(z);
        auto h = [&](int i, int k) { return vertexHeight(i, k); };
        // The same triangles as the ground mesh: split along the a-c diagonal.
        if (tx >= tz) return h(x, z) + (h(x + 1, z) - h(x, z)) * tx + (h(x + 1, z + 1) - h(x + 1, z)) * tz;
        // Plain bilinear heights would leave objects hovering or sunk. With corners at 0 except b
        // at 4 m, the middle of the cell lies at 0 on the a-c edge, where a bilinear mix gives 1
        // m.
        return h(x, z) + (h(x + 1, z + 1) - h(x, z + 1)) * tx + (h(x, z + 1) - h(x, z)) * tz;
    }

    bool inWater(glm::vec2 p, float margin) const {
        for (const WaterRect& w : water_)
            if (waterOutside(w, p) < margin) return true;
        return false;
    }

    MeshBuilder& builderAt(glm::vec2 p) {
        // Floor and not a cast, which would round towards zero and merge the squares on both sides
        // of it: x = -10 belongs to square -1. Asking for a square creates its builder, and a map
        // keeps earlier references valid when it grows.
        return builders_[{int(std::floor(p.x / kSceneryCell)), int(std::floor(p.y / kSceneryCell))}];
    }

    static void tree(MeshBuilder& mb, Random& r, float size, bool pine) {
        mb.setColor({0.42f, 0.29f, 0.18f, 1.0f});
        mb.lathe({{0.22f * size, 0.0f}, {0.16f * size, 2.2f * size}}, 5);
        glm::vec3 leaf = glm::mix(glm::vec3(0.13f, 0.36f, 0.14f), glm::vec3(0.30f, 0.50f, 0.16f), r.next());
        if (pine) {
            for (int i = 0; i < 2; ++i) {
                // Two stacked cones, the upper one narrower. At size 1 they span 1.6 to 4.8 m and
                // 3.6 to 6.8 m, so the upper one starts inside the lower.
                float y0 = (1.6f + 2.0f * float(i)) * size, w = (1.9f - 0.55f * float(i)) * size;
                mb.setColor(glm::vec4(leaf * (0.9f + 0.1f * float(i)), 1.0f));
                mb.lathe({{w, y0}, {0.0f, y0 + 3.2f * size}}, 6);
            }
        } else {
            mb.setColor(glm::vec4(leaf, 1.0f));
            std::vector<glm::vec2> crown;
            for (int i = 0; i <= 4; ++i) {
                float a = 3.14159f * float(i) / 4.0f;
                // Half a circle stretched in height, from the bottom point up to the top one: at
                // size 1 from 2 m to 5.6 m, widest at 2 m radius in the middle.
                crown.push_back({std::sin(a) * 2.0f * size, 2.0f * size + (1.0f - std::cos(a)) * 1.8f * size});
            }
            mb.lathe(crown, 6);
        }
    }

    static void rock(MeshBuilder& mb, Random& r, float size) {
        float g = r.range(0.45f, 0.62f);
        mb.setColor({g, g * 0.96f, g * 0.9f, 1.0f});
        // The profile begins a little below zero, so the rock's foot stays buried where the ground
        // slopes away.
        mb.lathe({{1.1f * size, -0.2f * size}, {0.9f * size, 0.6f * size}, {0.3f * size, 1.0f * size}, {0.0f, 1.05f * size}}, 5);
    }

    static void container(MeshBuilder& mb, Random& r) {
        static const glm::vec3 paints[] = {{0.75f, 0.2f, 0.12f}, {0.15f, 0.35f, 0.7f}, {0.2f, 0.55f, 0.3f}, {0.85f, 0.6f, 0.12f}};
        // The factor stays below 4, and next() below 1, so the index is at most 3, the last paint.
        glm::vec3 c = paints[int(r.next() * 3.99f)];
        mb.setColor(glm::vec4(c, 1.0f));
        mb.box({0.0f, 1.3f, 0.0f}, {1.2f, 1.3f, 3.0f}, 1.0f);
        // The darker frame at the doors' end.
        mb.setColor(glm::vec4(c * 0.6f, 1.0f));
        mb.box({0.0f, 1.3f, 3.0f}, {1.25f, 1.35f, 0.08f}, 1.0f);
    }

    static void waterBarriers(MeshBuilder& mb) {
        for (int i = 0; i < 3; ++i) {
            mb.setColor(i % 2 ? glm::vec4(0.95f, 0.95f, 0.95f, 1.0f) : glm::vec4(0.88f, 0.12f, 0.1f, 1.0f));
            // Barriers are 2 m long and 2.05 m apart, which leaves a 5 cm gap between them.
            float z = (float(i) - 1.0f) * 2.05f;
            mb.prism({{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.15f, 1.0f}, {-0.15f, 1.0f}}, z - 1.0f, z + 1.0f);
        }
    }

    static void lightTower(MeshBuilder& mb, float height) {
        mb.setColor({0.55f, 0.56f, 0.6f, 1.0f});
        mb.lathe({{0.35f, 0.0f}, {0.2f, height}}, 5);
        mb.setColor({0.3f, 0.3f, 0.33f, 1.0f});
        mb.box({0.0f, height + 0.6f, 0.0f}, {1.6f, 0.7f, 0.25f}, 1.0f);
        mb.setColor({2.2f, 2.1f, 1.8f, 1.0f}); // brighter than white: the lamps read as lit
        for (int i = -1; i <= 1; ++i) mb.box({float(i) * 1.0f, height + 0.6f, -0.27f}, {0.4f, 0.5f, 0.03f}, 1.0f);
    }

    static void flag(MeshBuilder& mb, Random& r, float height) {
        static const glm::vec3 colours[] = {{0.9f, 0.15f, 0.12f}, {0.12f, 0.4f, 0.9f}, {0.98f, 0.8f, 0.1f}, {0.15f, 0.7f, 0.3f}};
        mb.setColor({0.85f, 0.85f, 0.88f, 1.0f});
        mb.lathe({{0.1f, 0.0f}, {0.07f, height}}, 4);
        mb.setColor(glm::vec4(colours[int(r.next() * 3.99f)], 1.0f));
        // A long pennant, both sides.
        glm::vec3 a(0.0f, height - 0.2f, 0.0f), b(0.0f, height - 4.5f, 0.0f), c(1.4f, height - 3.8f, 0.1f), d(1.4f, height - 0.5f, 0.1f);
        mb.quad(a, b, c, d);
        mb.quad(a, d, c, b);
    }

    void scenery() {
        Random r{seed_ | 1u};
        // Measured along the whole course and carried from piece to piece, so the 12 m spacing
        // does not restart at each joint. After a gap, the loop below skips the candidates that
        // fell inside it.
        float next = 0.0f;
        int count = 0;
        for (const RoadPiece& p : layout_.road) {
            if (p.kind == SegmentKind::Gap) continue;
            glm::vec2 a(p.start.x, p.start.z), b(p.end.x, p.end.z);
            glm::vec2 right(std::cos(p.heading), -std::sin(p.heading));
            while (next < p.startDistance) next += kSceneryEvery;
            for (; next <= p.endDistance; next += kSceneryEvery) {
                float t = (next - p.startDistance) / std::max(p.endDistance - p.startDistance, 1e-3f);
                float side = r.next() < 0.5f ? -1.0f : 1.0f;
                float offset = 0.5f * p.width + r.range(6.0f, 70.0f) * (0.3f + 0.7f * r.next());
                // The random offset can fall to 1.8 m past the road's edge (6 * 0.3), so it is
                // raised to at least 6 m.
                glm::vec2 at = glm::mix(a, b, t) + right * side * std::max(offset, 0.5f * p.width + 6.0f);
                float kind = r.next();
                // Asks the grid and not just this piece, as the road may bend back towards the
                // spot. The clearance grows with the cells because the distance is interpolated
                // between vertices: 10.75 m with 9 m cells, 22.75 m with 25 m cells.
                if (roadDistance(at) < 4.0f + cell_ * 0.75f || inWater(at, 3.0f)) continue;
                float ground = groundAt(at);
                float roadY = glm::mix(p.start.y, p.end.y, t);
                MeshBuilder& mb = builderAt(at);
                float turn = r.range(0.0f, 6.283f);
                mb.setTransform(glm::rotate(glm::translate(glm::mat4(1.0f), {at.x, ground, at.y}), turn, {0, 1, 0}));
                ++count;
                if (count % 17 == 0) {
                    glm::vec2 edge = glm::mix(a, b, t) + right * side * (0.5f * p.width + 4.0f);
                    if (roadDistance(edge) < 2.0f + cell_ * 0.75f) continue;
                    float g = groundAt(edge);
                    mb.setTransform(glm::translate(glm::mat4(1.0f), {edge.x, g, edge.y}) *
                                    glm::rotate(glm::mat4(1.0f), p.heading + (side > 0 ? 3.14159f : 0.0f), {0, 1, 0}));
                    lightTower(mb, std::max(roadY - g + 7.0f, 8.0f));
                } else if (count % 23 == 0) {
                    // The pole is measured from the ground but follows the road's height: with the
                    // road 12 m above the ground it is 17 m tall, so the pennant flies above the
                    // driver.
                    flag(mb, r, std::max(roadY - ground + 5.0f, 7.0f));
                } else if (kind < 0.55f) {
                    tree(mb, r, r.range(1.3f, 2.6f), r.next() < 0.6f);
                } else if (kind < 0.75f) {
                    rock(mb, r, r.range(1.0f, 4.0f));
                } else if (kind < 0.88f) {
                    container(mb, r);
                    if (r.next() < 0.4f) {
                        // The second container stands on the first, whose top is at 2.6 m, and is
                        // turned by 0.2 radians, about 11 degrees, so the stack looks loosely
                        // piled.
                        mb.setTransform(glm::rotate(glm::translate(glm::mat4(1.0f), {at.x, ground + 2.6f, at.y}), turn + 0.2f, {0, 1, 0}));
                        container(mb, r);
                    }
                } else {
                    waterBarriers(mb);
                }
            }
        }
        auto material = makeMaterial("scenery", glm::vec4(1.0f), 0.0f, 0.1f);
        // The map is walked in the order of its keys, so the scenery objects are created in the
        // same order on each run.
        for (auto& [key, mb] : builders_) {
            if (mb.empty()) continue;
            SceneObject& o = root_.scene().createObject("scenery", &root_);
            // No shadows: the shadow pass would draw every tree of a cell again for a few dark patches.
            auto& r = o.addComponent<MeshRenderer>(mb.finish("scenery"), material);
            r.castShadows = false;
            r.receiveShadows = false;
            r.maxDistance = kSceneryReach;
        }
    }

    SceneObject& root_;
    const LevelLayout& layout_;
    const WorldTextures& t_;
    const bool drawn_;
    float base_ = 0.0f;
    bool haveBase_ = false;
    uint32_t seed_ = 0;
    std::vector<WaterRect> water_;
    glm::vec2 origin_{0.0f};
    float cell_ = 8.0f;
    int nx_ = 0, nz_ = 0;
    // Both are stored row by row, z * nx_ + x. `heights_` stays empty where nothing is drawn, and
    // vertexHeight takes that as the sign to work a height out itself.
    std::vector<float> distance_, heights_;
    std::map<std::pair<int, int>, MeshBuilder> builders_;
};

} // namespace

void buildGroundAndScenery(SceneObject& root, const LevelLayout& layout, const WorldTextures& textures) {
    Place(root, layout, textures).build();
}

} // namespace stuntline
