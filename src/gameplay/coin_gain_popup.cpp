/*
 * Watches the number shown in the total text and, when it rises, floats the gain up from the
 * popup's home position while it fades out.
 */
#include "gameplay/coin_gain_popup.h"

#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

#include <charconv>
#include <string>

namespace stuntline {

namespace {
// The whole string must be a number: empty text, "12x" or an overflow gives nothing, and the
// caller then keeps its last total.
std::optional<int64_t> number(const std::string& s) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
} // namespace

void CoinGainPopup::onStart() {
    // From the run's starting total: a coin taken in the frame the driving panel comes up counts.
    if (GameManager* gm = GameManager::instance.get()) last_ = gm->startCoins;
    if (auto* text = object().getComponent<Text>()) {
        home_ = text->rect.position;
        text->text.clear();
        text->color.a = 0.0f;
    }
}

void CoinGainPopup::onUpdate() {
    auto* text = object().getComponent<Text>();
    if (!text || !total) return;
    const double now = engine().clock().time();
    if (std::optional<int64_t> value = number(total->text)) {
        // A fall in the total shows nothing but still moves last_, so after spending, 300 to 100,
        // a coin shows "+50".
        if (last_ && *value > *last_) {
            text->text = "+" + std::to_string(*value - *last_);
            shownAt_ = now;
        }
        last_ = value;
    }
    const float t = shownAt_ < 0.0 ? 1.0f : float((now - shownAt_) / double(seconds));
    if (t >= 1.0f) {
        text->color.a = 0.0f;
        return;
    }
    // Fast at first, then slowing: at t 0.5 the text has risen 0.75 of the way. It stays opaque
    // until 0.6 and is half faded at 0.8.
    const float ease = 1.0f - (1.0f - t) * (1.0f - t);
    text->rect.position = home_ + glm::vec2(0.0f, rise * ease);
    text->color.a = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
}

} // namespace stuntline
