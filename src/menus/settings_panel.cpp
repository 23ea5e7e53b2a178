/*
 * Applies the player's quality, steering and sound choices and keeps the marks, the services and
 * the store in step. The quality and steering buttons funnel into setQuality and setControls,
 * which carry on past a missing image or service after an error line. onStart feeds stored numbers
 * through those same operations, so it also writes them back. Sound is handled apart: only
 * SetSound changes the volume.
 */
#include "menus/settings_panel.h"

#include "menus/screen_actions.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_settings.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

#include <algorithm>
#include <cstdint>

namespace stuntline::menus {

void Settings::onStart() {
    Store& store = engine().store();
    // With nothing stored the quality counts as 2, so the first opening applies medium and writes
    // that number to the store.
    switch (store.getInt(keys::QualityLevel, 2)) {
    case 3:
        SetHighQuality();
        break;
    case 2:
        SetMediumQuality();
        break;
    case 1:
        SetLowQuality();
        break;
    default:
        break; // left as the scene shows it
    }

    // Only the icons follow the stored number here; the listener's volume is left alone. A missing
    // key counts as 0 and shows the off icon.
    showSoundIcons(store.getInt(keys::Sound, 0) != 0);

    int32_t controls = store.getInt(keys::Controls, 0);
    engine().log().info(std::to_string(controls));
    if (controls == 1)
        SetTiltControl();
    else if (controls == 0)
        SetButtonsControl();
    else
        SetSteeringnsControl();
}

void Settings::show(const Ref<SceneObject>& panel, const char* field, bool active) {
    showPanel(engine().log(), "Settings", panel, field, active);
}

// `selected` is the button (0 low, 1 medium, 2 high), also the renderer's quality level.
void Settings::setQuality(int selected, int stored) {
    // Both arrays must keep the order low, medium, high, since `selected` is compared with the
    // position. SetHighQuality passes 2 and 3: the third image gets spriteSelected, the renderer
    // gets 2, and the stored 3 leads onStart back to the same method.
    const Ref<Image>* images[] = {&lowQualityImage, &mediumQualityImage, &highQualityImage};
    const char* names[] = {"lowQualityImage", "mediumQualityImage", "highQualityImage"};
    for (int i = 0; i < 3; ++i) {
        if (Image* image = images[i]->get())
            image->sprite = i == selected ? spriteSelected : spriteNotSelected;
        else
            engine().log().error(std::string("Settings: ") + names[i] + " is not set");
    }
    engine().store().setInt(keys::QualityLevel, stored);
    if (Renderer* renderer = engine().service<Renderer>())
        renderer->setQuality(selected);
    else
        engine().log().error("Settings: no renderer to set the quality on");
    click();
}

void Settings::SetLowQuality() {
    setQuality(0, 1);
}
void Settings::SetMediumQuality() {
    setQuality(1, 2);
}
void Settings::SetHighQuality() {
    setQuality(2, 3);
}

// Callers set at most one of `tilt` and `wheel`; buttons mode is derived as neither, so exactly
// one hover mark is asked to show.
void Settings::setControls(bool tilt, bool wheel, int stored) {
    show(tiltHover, "tiltHover", tilt);
    show(steeringHover, "steeringHover", wheel);
    show(buttonsHover, "buttonsHover", !tilt && !wheel);
    if (SteeringSettings* steering = engine().service<SteeringSettings>()) {
        steering->accelerometerSteering = tilt;
        steering->steeringWheelSteering = wheel;
    } else {
        engine().log().error("Settings: no steering settings to set");
    }
    // Stored even when the steering service is missing, so the choice is still there for the next
    // onStart.
    engine().store().setInt(keys::Controls, stored);
}

void Settings::SetButtonsControl() {
    setControls(false, false, 0);
}
void Settings::SetTiltControl() {
    setControls(true, false, 1);
}
void Settings::SetSteeringnsControl() {
    setControls(false, true, 2);
}

void Settings::showSoundIcons(bool on) {
    show(soundOnSprite, "soundOnSprite", on);
    show(soundOffSprite, "soundOffSprite", !on);
}

void Settings::SetSound() {
    Store& store = engine().store();
    int32_t stored = store.getInt(keys::Sound, 0);
    // A hand-edited "Sound" outside 0 and 1 toggles to a number outside them too, which the
    // listener clamps; worked out wide so that no stored number overflows.
    if (stored != 0 && stored != 1)
        engine().log().error("Settings: stored Sound " + std::to_string(stored) + " is neither 0 nor 1");
    // Subtracting from 1 swaps 0 and 1. A stored 5 becomes -4, and INT32_MIN gives 2147483649,
    // which is clamped to INT32_MAX.
    int32_t sound = int32_t(std::clamp<int64_t>(1 - int64_t(stored), INT32_MIN, INT32_MAX));
    store.setInt(keys::Sound, sound);
    if (AudioListener* listener = engine().service<AudioListener>())
        listener->setVolume(float(sound));
    else
        engine().log().error("Settings: no audio listener to set the volume on");
    // The same nonzero test as in onStart, so the icons match when the stored number is read
    // again.
    showSoundIcons(sound != 0);
}

void Settings::Back() {
    object().setActive(false);
}

} // namespace stuntline::menus
