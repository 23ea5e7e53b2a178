#pragma once
// The headless stack every component test stands on, built in the one order its lifetimes need:
// a journal and the log (kept for assertions), a memory store, the null audio backend under a
// listener, and the engine last, so it goes first. Components may write to the journal and the
// log, and sources stop their voices, while the engine tears its scenes down.
//
// The listener is attached to the engine unless the options say no audio: then sources find no
// listener, as on an engine that was never given sound. The fixtures of every layer (engine,
// audio, menus, game scene, physics) are built on this.

#include "platform/audio/audio_listener.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline::testing {

struct StackOptions {
    bool audio = true;
    int channels = NullAudioBackend::kDefaultChannels;
};

struct EngineStack {
    explicit EngineStack(StackOptions options = {}) : backend(options.channels) {
        log.keepRecent(true);
        if (options.audio) listener.attach(engine);
    }
    EngineStack(const EngineStack&) = delete;
    EngineStack& operator=(const EngineStack&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    bool logged(LogLevel level, std::string_view part) const {
        return std::any_of(log.recent().begin(), log.recent().end(), [&](const LogLine& line) {
            return line.level == level && line.text.find(part) != std::string::npos;
        });
    }
    size_t lines(LogLevel level) const {
        return size_t(std::count_if(log.recent().begin(), log.recent().end(),
                                    [&](const LogLine& line) { return line.level == level; }));
    }
    // Lines above information level.
    int errors() const {
        return int(std::count_if(log.recent().begin(), log.recent().end(),
                                 [](const LogLine& line) { return line.level != LogLevel::Info; }));
    }

    std::vector<std::string> journal;
    Log log;
    MemoryStore store;
    NullAudioBackend backend;
    AudioListener listener{log, backend};
    Engine engine{log, store};
};

} // namespace stuntline::testing
