#pragma once
// A pinger for tests of what waits on a ping: each probe takes the next scripted answer, a reply
// time that arrives after a number of polls, or no reply at all. Register it as a platform
// service so the engine polls it each frame (or poll it by hand).

#include "platform/core/platform_service.h"
#include "platform/net/pinger.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace stuntline::testing {

class ScriptedPinger final : public Pinger, public PlatformService {
public:
    struct Answer {
        int timeMs = 0;      // the reply time it reports; -1: no reply
        int afterPolls = 1;  // polls before it is done (0: done at once)
        bool never = false;  // stays not done (a reply that never comes)
    };

    // Answers for the coming probes, in order; when they run out, probes reply 1 ms after one poll.
    void script(Answer answer) { script_.push_back(answer); }

    std::unique_ptr<PingProbe> start(std::string_view address) override {
        addresses.emplace_back(address);
        auto state = std::make_shared<State>();
        state->answer = script_.empty() ? Answer{1, 1, false} : script_.front();
        if (!script_.empty()) script_.pop_front();
        state->done = !state->answer.never && state->answer.afterPolls <= 0;
        running_.push_back(state);
        return std::make_unique<Probe>(state);
    }

    void poll() override {
        for (auto& weak : running_)
            if (auto s = weak.lock(); s && !s->done && !s->answer.never && ++s->polls >= s->answer.afterPolls)
                s->done = true;
    }

    std::vector<std::string> addresses; // every address a probe was started for

private:
    struct State {
        Answer answer;
        int polls = 0;
        bool done = false;
    };
    struct Probe final : PingProbe {
        explicit Probe(std::shared_ptr<State> s) : state(std::move(s)) {}
        bool isDone() const override { return state->done; }
        int time() const override { return state->done ? state->answer.timeMs : -1; }
        std::shared_ptr<State> state;
    };
    std::deque<Answer> script_;
    std::vector<std::weak_ptr<State>> running_;
};

} // namespace stuntline::testing
