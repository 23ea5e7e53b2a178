#include "gameplay/timer_warning.h"

#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "shell/sound_manager.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace stuntline {

void TimerWarning::onStart() {
    if (auto* text = object().getComponent<Text>()) {
        baseColor_ = text->color;
        baseSize_ = text->fontSize;
    }
}

// Hidden with the driving panel (a pause, the run's end): it comes back in its own look.
void TimerWarning::onDisable() { restore(); }

void TimerWarning::restore() {
    warning_ = false;
    if (auto* text = object().getComponent<Text>()) {
        text->color = baseColor_;
        text->fontSize = baseSize_;
    }
}

void TimerWarning::onUpdate() {
    auto* text = object().getComponent<Text>();
    GameManager* gm = GameManager::instance.get();
    if (!text || !gm) return;
    const bool on = !gm->isGameOver && bool(gm->timerRoutine) && gm->timeLeft <= seconds && gm->timeLeft >= 0;
    const double now = engine().clock().time();
    if (on && gm->timeLeft != shown_) {
        shown_ = gm->timeLeft;
        since_ = now;
        if (tick)
            if (SoundManager* sm = SoundManager::instance.get()) sm->PlayOneShotClip(sm->buttonClickClip);
    }
    if (!on) return restore();
    warning_ = true;
    // Redder as the clock runs down; each second lands as a beat that settles.
    const float urgency = 1.0f - float(gm->timeLeft) / float(std::max(1, seconds));
    const float beat = float(std::exp(-(now - since_) * 5.0));
    text->color = glm::mix(glm::mix(baseColor_, warningColor, 0.6f + 0.4f * urgency), glm::vec4(1.0f), 0.35f * beat);
    text->fontSize = baseSize_ * (1.0f + 0.12f + 0.25f * beat);
}

} // namespace stuntline
