#pragma once
// What both pingers (ICMP on the desktop, an HTTP probe in the browser) do with a probe's state
// (its `done`, `timeMs`, `endedMs` and reserved `arrival`): show it to the game, and land it once a
// poll saw it end.

#include "platform/net/pinger.h"

#include <memory>

namespace stuntline::detail {

template <class State>
class ProbeView final : public PingProbe {
public:
    explicit ProbeView(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool isDone() const override { return state_->done; }
    int time() const override { return state_->done ? state_->timeMs : -1; }

private:
    std::shared_ptr<State> state_;
};

// A probe the poll saw end: the game sees it when its completion is delivered.
template <class State>
void landProbe(const std::shared_ptr<State>& p) {
    if (!p->arrival) {
        p->done = true;
        p->timeMs = p->endedMs;
        return;
    }
    p->arrival.add([weak = std::weak_ptr<State>(p)] {
        if (auto probe = weak.lock()) {
            probe->done = true;
            probe->timeMs = probe->endedMs;
        }
    });
    p->arrival.finish();
}

} // namespace stuntline::detail
