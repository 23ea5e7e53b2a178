// References to scene objects and components read as empty once the target is destroyed,
// whichever way it goes: a destroy, a component destroy, a scene switch.

#include "support/engine_fixture.h"

namespace stuntline {
namespace {

using testing::EngineFixture;

// Holds typed references to an object, its child and their components, destroys the targets in
// turn and checks that each reference reads as empty. Every destroy or load is followed by one
// frame before its references are checked. A second case reparents a two-object tree instead, to
// see which moves are refused and what happens to the child's position.
struct Empty : Component {};

class References : public EngineFixture {};

TEST_F(References, EmptyAfterEveryKindOfDestroy) {
    addScene("one", [](Scene& s) {
        auto& a = s.createObject("a");
        a.addComponent<Empty>();
        s.createObject("b", &a).addComponent<Empty>();
        s.createObject("c").addComponent<Empty>();
    });
    addScene("two", [](Scene&) {});
    engine.scenes().open(0);
    Ref<SceneObject> a = scene().find("a"), b = scene().find("a/b"), c = scene().find("c");
    Ref<Empty> cComp = c->getComponent<Empty>();
    Ref<Component> aComp = a->getComponent<Empty>();
    ASSERT_TRUE(a && b && c && cComp && aComp);

    engine.destroy(*aComp);
    frames(1);
    EXPECT_FALSE(aComp) << "component destroy";
    EXPECT_TRUE(a);
    EXPECT_EQ(a->getComponent<Empty>(), nullptr);

    engine.destroy(*a);
    frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b) << "child of a destroyed object";

    // c was left alone by both destroys above, so only the scene switch can empty c and cComp.
    engine.scenes().load("two");
    frames(1);
    EXPECT_FALSE(c) << "scene switch";
    EXPECT_FALSE(cComp);
}

TEST_F(References, ReparentingRefusesCyclesAndKeepsWorldPositionWhenAsked) {
    SceneObject *a = nullptr, *b = nullptr;
    open([&](Scene& s) {
        a = &s.createObject("a");
        b = &s.createObject("b", a);
    });
    a->transform().localPosition = {10, 0, 0};
    b->transform().localPosition = {1, 0, 0};
    // b is already a's child, so this move would close a loop.
    a->setParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "own child"));

    // With a at x 10 and b at local x 1, b stands at 11 in the world; without the flag's effect
    // the detached b would read 1.
    b->setParent(nullptr, true);
    EXPECT_FLOAT_EQ(b->transform().position().x, 11.0f);
    EXPECT_EQ(b->path(), "b");
    EXPECT_EQ(scene().roots().size(), 2u);
}

} // namespace
} // namespace stuntline
