#pragma once
// A headless engine per test case, stepped frame by frame, with the log kept for assertions.

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace stuntline::testing {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() { log.keepRecent(true); }

    // Adds a scene to the build list; the first one added is opened by open().
    void addScene(std::string name, SceneBuilder builder) { engine.scenes().add(std::move(name), std::move(builder)); }
    void open(SceneBuilder builder) {
        addScene("test", std::move(builder));
        engine.scenes().open(0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    bool logged(LogLevel level, std::string_view part) const {
        for (const LogLine& line : log.recent())
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }
    Scene& scene() { return *engine.scenes().active(); }

    // Declared before the engine: components may write to it while the engine tears down.
    std::vector<std::string> journal;
    Log log;
    MemoryStore store;
    Engine engine{log, store};
};

} // namespace stuntline::testing
