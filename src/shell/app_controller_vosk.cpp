/*
 * Converts lengths between the 1280x720 layout and screen pixels, and applies one flag to a whole
 * list of objects or colliders. The getM functions go from layout to pixels and the getR functions
 * back; the one-argument forms pass the current screen size to the two-argument ones. The list
 * functions resolve each reference at its turn and hand a gone entry to reportGone, so one missing
 * object does not stop the rest.
 */
#include "shell/app_controller_vosk.h"

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"

#include <string>

namespace stuntline {

// With 320 on a screen 1920 wide, the steps give 32000, 25, 0.25 and then 480 pixels.
float AppController_Vosk::getMWidth(float pWidth, float screenWidth) {
    float v = pWidth * 100.0f;
    v = v / 1280.0f;
    v = v / 100.0f;
    return v * screenWidth;
}

float AppController_Vosk::getMHeight(float pHeight, float screenHeight) {
    float v = pHeight * 100.0f;
    v = v / 720.0f;
    v = v / 100.0f;
    return v * screenHeight;
}

// The reverse of getMWidth: 480 pixels on a screen 1920 wide give 48000, 25, 0.25 and then 320.
float AppController_Vosk::getRWidth(float pWidth, float screenWidth) {
    float v = pWidth * 100.0f;
    v = v / screenWidth;
    v = v / 100.0f;
    return v * 1280.0f;
}

float AppController_Vosk::getRHeight(float pHeight, float screenHeight) {
    float v = pHeight * 100.0f;
    v = v / screenHeight;
    v = v / 100.0f;
    return v * 720.0f;
}

float AppController_Vosk::getMWidth(float pWidth) { return getMWidth(pWidth, float(Screen::width())); }
float AppController_Vosk::getMHeight(float pHeight) { return getMHeight(pHeight, float(Screen::height())); }
float AppController_Vosk::getRWidth(float pWidth) { return getRWidth(pWidth, float(Screen::width())); }
float AppController_Vosk::getRHeight(float pHeight) { return getRHeight(pHeight, float(Screen::height())); }

namespace {

// The statics have no engine of their own: a gone entry is told through the log of the engine
// that holds any entry still there, searched only when needed.
void reportGone(const std::vector<Ref<SceneObject>>& list, size_t index, const char* operation) {
    // Any live entry serves, since it is needed just for its engine's log; returning at the first
    // keeps it to one line per gone entry.
    for (const Ref<SceneObject>& entry : list)
        if (SceneObject* o = entry.get()) {
            o->engine().log().error(std::string(operation) + ": entry " + std::to_string(index) + " of " +
                                    std::to_string(list.size()) + " is gone; skipped");
            return;
        }
}

} // namespace

void AppController_Vosk::ButtonsOff(const std::vector<Ref<SceneObject>>& offButton, bool trueOrFalse) {
    for (size_t i = 0; i < offButton.size(); ++i) {
        // Read once: setting one entry active may run hooks that destroy a later one.
        if (SceneObject* o = offButton[i].get()) o->setActive(trueOrFalse);
        else reportGone(offButton, i, "ButtonsOff");
    }
}

void AppController_Vosk::CollidersOff(const std::vector<Ref<SceneObject>>& offCollider, bool trueOrFalse) {
    for (size_t i = 0; i < offCollider.size(); ++i) {
        SceneObject* o = offCollider[i].get();
        // An object without a collider is still alive, so its own engine's log is used and no
        // search is needed.
        if (!o) reportGone(offCollider, i, "CollidersOff");
        else if (auto* collider = o->getComponent<Collider>()) collider->setEnabled(trueOrFalse);
        else o->engine().log().error("CollidersOff: \"" + o->name() + "\" has no collider");
    }
}

} // namespace stuntline
