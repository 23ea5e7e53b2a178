#pragma once
// The "+50" that rises from the HUD's coin total when a coin is taken: watches the total's Text
// (`total`) and, when the number on it goes up, shows the gain on the Text it sits on, rising by
// `rise` reference pixels and fading over `seconds`. The gain counts from the game manager's
// starting coins (else from the first number seen), so the coins the run starts with raise nothing.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

namespace stuntline {

class Text;

class CoinGainPopup : public Component {
public:
    Ref<Text> total;
    float seconds = 0.9f;
    float rise = 40.0f;

    void onStart() override;
    void onUpdate() override;

private:
    std::optional<int64_t> last_;
    glm::vec2 home_{0.0f};
    double shownAt_ = -1.0;
};

} // namespace stuntline
