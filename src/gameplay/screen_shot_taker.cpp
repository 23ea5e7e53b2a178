/*
 * Turns a key press or a direct call into a numbered image file. The number comes from the store,
 * is moved past names already in the data folder, and goes back increased by one after the capture
 * call has succeeded, so a failed attempt leaves the stored count alone.
 */
#include "gameplay/screen_shot_taker.h"

#include "platform/core/engine.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/render/screen_capture.h"
#include "platform/store/store.h"
#include "shell/player_keys.h"

#include <limits>
#include <string>

namespace stuntline {

void ScreenShotTaker::onStart() {
    if (enabled) number_ = engine().store().getInt(keys::ScreenshotNumber, 0);
}

void ScreenShotTaker::onUpdate() {
    if (enabled && engine().input().wentDown(Key::A)) TakeScreenShot();
}

void ScreenShotTaker::TakeScreenShot() {
    if (!enabled) return;
    Engine& eng = engine();
    Log& log = eng.log();
    // Read again for each capture, so a value stored since onStart is the one used.
    number_ = eng.store().getInt(keys::ScreenshotNumber, 0);

    auto* capture = eng.service<ScreenCapture>();
    if (!capture) {
        log.info("ScreenShotTaker: no screen capture in this run (headless); nothing taken");
        return;
    }
    auto* folder = eng.service<DataFolder>();
    if (!folder) {
        log.error("ScreenShotTaker: no data folder to save the screenshot in");
        return;
    }
    if (!folder->ensureExists()) return;

    if (number_ < 0) {
        log.error("ScreenShotTaker: \"" + std::string(keys::ScreenshotNumber) + "\" holds " +
                  std::to_string(number_) + "; counting from 0");
        number_ = 0;
    }
    // A file of that number from an earlier launch (or a lost store) is never overwritten.
    while (folder->exists(std::to_string(number_) + ".png")) {
        // Tested before the increment, since going past the largest int32_t would be signed
        // overflow.
        if (number_ == std::numeric_limits<int32_t>::max()) {
            log.error("ScreenShotTaker: no free screenshot number left");
            return;
        }
        ++number_;
    }
    // With 3 stored and 3.png and 4.png present, the loop stops at 5: 5.png is requested and 6 is
    // stored.
    auto file = folder->pathOf(std::to_string(number_) + ".png");
    if (!capture->capture(file, kScale)) {
        log.error("ScreenShotTaker: could not capture " + file.string());
        return;
    }
    log.info("ScreenShotTaker: saving " + file.string());
    if (number_ < std::numeric_limits<int32_t>::max()) eng.store().setInt(keys::ScreenshotNumber, number_ + 1);
}

} // namespace stuntline
