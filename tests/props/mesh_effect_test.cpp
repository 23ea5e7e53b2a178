// The mesh-effect hook: the vertex set, the order effects run in, and the geometry dirty flag.

#include "platform/ui/mesh_effect.h"
#include "platform/ui/widgets.h"
#include "props_fixture.h"

#include <functional>
#include <string>

namespace stuntline::testing {
namespace {

// Follows vertices from quads through an object's mesh effects, and checks when that object asks
// for its geometry to be rebuilt. Quads made with corner go into a UiVertexSet, applyMeshEffects
// passes the set to the object's active effects, and Stamp leaves a journal entry and a red value
// that depends on the order. The dirty flag is a separate path: takeGeometryDirty reads and clears
// it, so a change is followed by two reads, the first true and the second false.
UiVertex corner(float x, float y) { return UiVertex{{x, y}, {255, 255, 255, 255}, {x, y}}; }

TEST(UiVertexSet, HoldsQuadsAndCopiesThemAsTwoTrianglesEach) {
    UiVertexSet set;
    set.addQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
    set.addQuad(corner(5, 0), corner(5, 1), corner(6, 1), corner(6, 0));
    ASSERT_EQ(set.count(), 8u);
    std::vector<UiVertex> tris = set.triangleList();
    ASSERT_EQ(tris.size(), 12u);
    // Both triangles share the diagonal from corner 0 to corner 2; the second quad thus reads
    // vertices 4, 5, 6, 6, 7, 4.
    const std::size_t order[] = {0, 1, 2, 2, 3, 0};
    for (std::size_t q = 0; q < 2; ++q)
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_EQ(tris[q * 6 + k].position, set.vertex(q * 4 + order[k]).position) << q << "/" << k;

    UiVertex moved = corner(9, 9);
    set.setVertex(3, moved);
    EXPECT_EQ(set.vertex(3).position, moved.position);
    // With 8 vertices the last valid index is 7. Writing past it must not grow the set, and
    // reading past it yields a default vertex.
    set.setVertex(8, moved); // past the end: ignored
    EXPECT_EQ(set.count(), 8u);
    EXPECT_EQ(set.vertex(100).position, UiVertex{}.position);
}

// Records its calls and stamps its mark into every vertex's red channel.
class Stamp : public MeshEffect {
public:
    Stamp(std::vector<std::string>& journal, uint8_t mark) : journal_(journal), mark_(mark) {}
    void modifyMesh(UiVertexSet& vertices) override {
        journal_.push_back("stamp " + std::to_string(mark_));
        for (std::size_t i = 0; i < vertices.count(); ++i) {
            UiVertex v = vertices.vertex(i);
            // Halving before adding makes the order visible and keeps the sum within a byte: 255
            // gives 137 after mark 10, then 168 after mark 100. The other order would end at 123.
            v.color.r = uint8_t(v.color.r / 2 + mark_);
            // The vertex above is a copy, so the new colour reaches the set through this call.
            vertices.setVertex(i, v);
        }
    }

private:
    // Held by reference so that both stamps write to one list in call order; the list must outlive
    // them.
    std::vector<std::string>& journal_;
    uint8_t mark_;
};

class MeshEffectTest : public PropsFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            label = &s.createObject("Label");
            label->addComponent<Text>("3-2-1");
            first = &label->addComponent<Stamp>(journal, 10);
            // Added after `first`, which is the order the journal is expected to show.
            second = &label->addComponent<Stamp>(journal, 100);
        });
        frames(1);
    }
    SceneObject* label = nullptr;
    Stamp* first = nullptr;
    Stamp* second = nullptr;
};

TEST_F(MeshEffectTest, ActiveEffectsRunInComponentOrder) {
    UiVertexSet set;
    set.addQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
    applyMeshEffects(*label, set);
    EXPECT_EQ(journal, (std::vector<std::string>{"stamp 10", "stamp 100"}));
    EXPECT_EQ(set.vertex(0).color.r, (255 / 2 + 10) / 2 + 100);

    journal.clear();
    first->setEnabled(false);
    applyMeshEffects(*label, set);
    EXPECT_EQ(journal, (std::vector<std::string>{"stamp 100"}));
}

TEST_F(MeshEffectTest, EnablingOrDisablingAnEffectRaisesTheGeometryDirtyFlag) {
    EXPECT_TRUE(takeGeometryDirty(*label)) << "nothing built yet";
    EXPECT_FALSE(takeGeometryDirty(*label)) << "taken";

    struct Change {
        const char* name;
        std::function<void()> run;
    };
    // The entries run in sequence on one object, each starting from the state the last one left.
    // Destroying comes at the end because `second` must not be used afterwards.
    const Change changes[] = {
        {"effect disabled", [&] { first->setEnabled(false); }},
        {"effect enabled", [&] { first->setEnabled(true); }},
        {"object deactivated", [&] { label->setActive(false); }},
        {"object activated", [&] { label->setActive(true); }},
        {"effect destroyed", [&] { engine.destroy(*second); engine.step(); }},
    };
    for (const Change& c : changes) {
        c.run();
        EXPECT_TRUE(takeGeometryDirty(*label)) << c.name;
        EXPECT_FALSE(takeGeometryDirty(*label)) << c.name << ": taken";
    }
    frames(3);
    EXPECT_FALSE(takeGeometryDirty(*label)) << "frames alone change nothing";

    // A Text alone raises no flag, not even when it is added; the flag comes from effects.
    SceneObject& plain = engine.createObject("PlainText");
    plain.addComponent<Text>("no effects");
    EXPECT_FALSE(takeGeometryDirty(plain));
}

} // namespace
} // namespace stuntline::testing
