#pragma once
// The persistent hooks object: lives for the whole launch once it starts.

#include "platform/core/component.h"

namespace stuntline {

class Data_Vosk : public Component {
public:
    void onStart() override;
};

} // namespace stuntline
