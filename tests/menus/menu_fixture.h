#pragma once
// A headless launch for the menu screens: the menu scene "home" (with the launch's sound
// manager in it, as the start-up scene leaves it) and a "game" scene after it in the build list,
// the null audio backend under a real listener, and the services the screens change: steering,
// renderer and a link opener that records what it was asked to open.
//
// On the shared stack (engine_stack.h) with its sound; a plain struct, not a test fixture, so
// that a table can make a fresh launch per case.

#include "platform/config/open_link.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_settings.h"
#include "shell/sound_setup.h"
#include "support/engine_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace stuntline::menus::testing {

class RecordingLinkOpener final : public LinkOpener {
  public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

struct MenuLaunch : stuntline::testing::EngineStack {
    MenuLaunch() {
        engine.provide<SteeringSettings>(&steering);
        engine.provide<Renderer>(&renderer);
        engine.provide<LinkOpener>(&links);
    }

    // Opens "home", built by `build` after the sound manager. Starts run in the next frame.
    void open(std::function<void(Scene&)> build) {
        engine.scenes().add("home", [build](Scene& scene) {
            buildSoundManager(scene);
            build(scene);
        });
        engine.scenes().add("game", [](Scene& scene) { scene.createObject("gameRoot"); });
        engine.scenes().open(0);
    }

    // The effects started since the last call (the music is left out).
    std::vector<std::string> sounds() {
        const auto& started = backend.started();
        std::vector<std::string> out;
        for (size_t i = seen_; i < started.size(); ++i)
            if (started[i] != "music") out.push_back(started[i]);
        seen_ = started.size();
        return out;
    }
    int clicks() {
        auto s = sounds();
        return int(std::count(s.begin(), s.end(), "buttonClick"));
    }

    // A panel object under `parent`, active or not.
    static SceneObject& panel(Scene& scene, std::string name, bool active, SceneObject* parent = nullptr) {
        SceneObject& o = scene.createObject(std::move(name), parent);
        o.setActive(active);
        return o;
    }

    SteeringSettings steering;
    NullRenderer renderer;
    RecordingLinkOpener links;

  private:
    size_t seen_ = 0;
};

// A test case on one launch built by `Launch` (a MenuLaunch with a screen's scene). Table cases
// that need a fresh launch each make a `Launch` of their own.
template <class Launch> class On : public ::testing::Test, public Launch {};

} // namespace stuntline::menus::testing
