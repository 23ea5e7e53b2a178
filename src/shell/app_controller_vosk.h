#pragma once
// Shell utilities: screen scaling between the 1280x720 reference layout and screen pixels,
// switching lists of objects or colliders, and the flag that says an interstitial is on screen.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <vector>

namespace stuntline {

class SceneObject;

class AppController_Vosk : public Component {
public:
    // True while an interstitial advertisement is on screen; the ad listeners keep it.
    static inline bool adShowing = false;

    // Single precision, in exactly this order: the multiplication and division by 100 are part of
    // the result. A zero screen size gives infinity or not-a-number, unchanged.
    static float getMWidth(float pWidth);
    static float getMHeight(float pHeight);
    static float getRWidth(float pWidth);
    static float getRHeight(float pHeight);
    static float getMWidth(float pWidth, float screenWidth);
    static float getMHeight(float pHeight, float screenHeight);
    static float getRWidth(float pWidth, float screenWidth);
    static float getRHeight(float pHeight, float screenHeight);

    // Sets the active state of every object, in list order. An entry whose object is gone is
    // skipped with an error line, written to the log of the engine of an entry still there (a
    // list whose entries are all gone reaches no engine, and so no log).
    static void ButtonsOff(const std::vector<Ref<SceneObject>>& offButton, bool trueOrFalse);
    // Sets the enabled state of every object's collider, in list order; entries without one, or
    // gone (as above), are skipped with an error line.
    static void CollidersOff(const std::vector<Ref<SceneObject>>& offCollider, bool trueOrFalse);
};

} // namespace stuntline
