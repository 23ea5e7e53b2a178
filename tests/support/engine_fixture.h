#pragma once
// A headless engine per test case, stepped frame by frame, with the log kept for assertions: the
// shared stack (engine_stack.h) without sound, and a build list the case fills.

#include "support/engine_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace stuntline::testing {

class EngineFixture : public ::testing::Test, protected EngineStack {
protected:
    EngineFixture() : EngineStack(StackOptions{.audio = false}) {}

    // Adds a scene to the build list; the first one added is opened by open().
    void addScene(std::string name, SceneBuilder builder) { engine.scenes().add(std::move(name), std::move(builder)); }
    void open(SceneBuilder builder) {
        addScene("test", std::move(builder));
        engine.scenes().open(0);
    }
    Scene& scene() { return *engine.scenes().active(); }
};

} // namespace stuntline::testing
