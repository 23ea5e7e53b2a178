#include "shell/app_controller_vosk.h"

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"

namespace stuntline {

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

void AppController_Vosk::ButtonsOff(const std::vector<Ref<SceneObject>>& offButton, bool trueOrFalse) {
    for (size_t i = 0; i < offButton.size(); ++i) {
        // Read once: setting one entry active may run hooks that destroy a later one.
        if (SceneObject* o = offButton[i].get()) o->setActive(trueOrFalse);
    }
}

void AppController_Vosk::CollidersOff(const std::vector<Ref<SceneObject>>& offCollider, bool trueOrFalse) {
    for (size_t i = 0; i < offCollider.size(); ++i) {
        SceneObject* o = offCollider[i].get();
        if (!o) continue;
        if (auto* collider = o->getComponent<Collider>()) collider->setEnabled(trueOrFalse);
        else o->engine().log().error("CollidersOff: \"" + o->name() + "\" has no collider");
    }
}

} // namespace stuntline
