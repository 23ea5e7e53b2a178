/*
 * Fades one shared strength with the nitro, then places each child Image from a running clock and
 * hashes of its index. Position, size and alpha are recomputed on each visible update, so no
 * streak keeps state of its own.
 */
#include "gameplay/speed_lines.h"

#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

namespace {
// Fixed per streak: where it sits and when it starts, from its index.
float hashed(size_t i, unsigned salt) {
    // Unsigned arithmetic wraps, so overflow is well defined here.
    unsigned x = unsigned(i) * 2654435761u + salt * 40503u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return float(x & 0xffffu) / 65535.0f;
}
} // namespace

void SpeedLines::onUpdate() {
    const float dt = engine().clock().deltaTime();
    bool burning = false;
    if (GameManager* gm = GameManager::instance.get(); gm && gm->vehicleObj && gm->vehicleObj->activeInHierarchy())
        if (auto* vehicle = gm->vehicleObj->getComponent<Vehicle>()) burning = vehicle->nitro().inUse();
    // A full fade in takes 0.25 s, a full fade out 0.4 s.
    strength_ = std::clamp(strength_ + (burning ? 4.0f : -2.5f) * dt, 0.0f, 1.0f);
    clock_ += double(dt);
    // Without a burn the streaks are off, so they cost the interface nothing.
    const bool shown = strength_ > 0.0f;
    // shown_ starts true, so a first update without a burn switches the children off.
    if (shown != shown_) {
        shown_ = shown;
        for (SceneObject* child : object().children()) child->setActive(shown);
    }
    if (!shown) return;
    size_t i = 0;
    for (SceneObject* child : object().children()) {
        auto* streak = child->getComponent<Image>();
        if (!streak) continue;
        const float side = i % 2 ? 1.0f : -1.0f;
        const float period = 0.28f + 0.2f * hashed(i, 1);
        const float t = float(std::fmod(clock_ / double(period) + double(hashed(i, 2)), 1.0));
        const float length = 90.0f + 120.0f * hashed(i, 3);
        // This is the streak's outer end: with the defaults it runs from 470 to 640 + length,
        // where the whole bar has just passed the edge.
        const float x = halfWidth - reach + (reach + length) * t;
        streak->rect.position = {side * (x - 0.5f * length), (hashed(i, 4) * 2.0f - 1.0f) * 300.0f};
        streak->rect.size = {length, 2.0f + 3.0f * hashed(i, 5)};
        // The sine is near zero at both ends of t, hiding the jump back.
        streak->color.a = strength_ * 0.75f * std::sin(3.14159f * t);
        ++i;
    }
}

} // namespace stuntline
