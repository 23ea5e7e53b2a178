#include "platform/ads/ad_load_queue.h"

#include "platform/ads/ad_stage.h"
#include "platform/time/clock.h"

namespace stuntline {

AdLoadQueue::AdLoadQueue(AdNetwork network, AdNetworkBehaviour behaviour, uint32_t seed, AdStage& stage)
    : network_(network), behaviour_(behaviour), stage_(stage),
      random_(seed * 2654435761u + uint32_t(network) * 40503u + 1u) {}

void AdLoadQueue::request(std::function<void(bool)> answer, bool counted) {
    // Drawn even when forced, so forcing a fill leaves the later draws as they were.
    // 24 bits of the engine's output: the same on every standard library.
    const double draw = double(random_() >> 8) / double(1u << 24);
    const bool filled = forced_ ? *forced_ : draw < behaviour_.fill;
    if (counted) stage_.countRequest(network_);
    pending_.push_back({stage_.clock().unscaledTime() + behaviour_.latency, filled, std::move(answer)});
}

void AdLoadQueue::poll() {
    if (pending_.empty()) return;
    const double now = stage_.clock().unscaledTime();
    std::vector<Load> due;
    std::vector<Load> later;
    for (Load& l : pending_) (l.due <= now + 1e-9 ? due : later).push_back(std::move(l));
    pending_ = std::move(later);
    // An answer may request again; that load joins pending_ for a later poll.
    for (Load& l : due)
        if (l.answer) l.answer(l.filled);
}

} // namespace stuntline
