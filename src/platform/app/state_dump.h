#pragma once
// The state as the automation driver dumps it: one JSON object with the active scene, the clock,
// every stored key, every object of the loaded scenes (path, active in hierarchy, and widget
// text, a button's interactable flag and bound labels, an image's fill and sprite, and for a
// widget on screen its rect, [x, y, width, height] in screen pixels from the top left, y down)
// and the log lines since the previous dump. With ad networks it has
// "ads" (platform/ads/ad_stage_snapshot.h), and "platform" gains adShowing (a full-screen
// advertisement is on screen) and audioPaused (the listener's global pause).

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace stuntline {

class Engine;

// Members that layers above the platform add (the game's ad statics under "ads"): each writer is
// called with the whole document once the built-in members are in, and may add to any of them.
// The engine's DumpWriters service; a dump without one has the built-in members only.
class DumpWriters {
public:
    using Writer = std::function<void(nlohmann::ordered_json& document)>;
    void add(Writer writer) { writers_.push_back(std::move(writer)); }
    void write(nlohmann::ordered_json& document) const {
        for (const Writer& w : writers_) w(document);
    }

private:
    std::vector<Writer> writers_;
};

std::string dumpState(Engine& engine);

} // namespace stuntline
