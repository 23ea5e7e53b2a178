#pragma once
// A lighter listener for AppLovin's event texts that only pauses and resumes the game's audio
// (the listener's global pause; the volume is left alone). It hears events only on the object
// whose name Lovin_Vosk registered; there both handle every event, this one writing the raw text
// under "a" after Lovin_Vosk's trace. No reachability or scene test.

#include "platform/core/component.h"

#include <string_view>

namespace stuntline {

class AppLovinAdEventListener : public Component {
public:
    void onCreate() override;
    void onAppLovinEventReceived(std::string_view ev);
};

} // namespace stuntline
