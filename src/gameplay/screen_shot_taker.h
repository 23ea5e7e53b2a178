#pragma once
// The developer screenshot utility: on the A key going down, or through TakeScreenShot, it saves
// the frame at twice the screen resolution into the player's data folder as "<n>.png" and stores
// n + 1 under "ssNo". n is read from "ssNo" (default 0) when the component starts and when
// TakeScreenShot begins; when "<n>.png" is already there n moves on until the name is free, so
// the captures of one installation never overwrite each other.
//
// On by default; a scene may switch it off with `enabled` (the menu scene does when the settings
// file sets "developer.screenshots" false). A also steers left, so it belongs only in scenes
// where A does not steer. With no ScreenCapture on the engine (headless) a capture writes an
// information line and stores nothing; with no data folder, an error line.

#include "platform/core/component.h"

#include <cstdint>
#include <string_view>

namespace stuntline {

class ScreenShotTaker : public Component {
public:
    static constexpr int kScale = 2;

    bool enabled = true;

    void onStart() override;
    void onUpdate() override;

    void TakeScreenShot();

private:
    int32_t number_ = 0; // "ssNo" as read last
};

} // namespace stuntline
