#pragma once
// The start-up switch: leaves the start-up scene for the menu scene after `time` seconds.

#include "platform/core/component.h"

namespace stuntline {

class SceneSwitch_Vosk : public Component {
public:
    int time = 2; // seconds the start-up scene stays, scene data

    void onStart() override;
    // Plain load of build index 1.
    void Switch();
};

} // namespace stuntline
