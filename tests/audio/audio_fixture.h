#pragma once
// A headless engine with the null backend attached through a listener, and one scene holding a
// source per case.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace stuntline::testing {

class AudioFixture : public ::testing::Test {
protected:
    explicit AudioFixture(int channels = NullAudioBackend::kDefaultChannels) : backend(channels) {
        log.keepRecent(true);
        listener.attach(engine);
        engine.scenes().add("test", [this](Scene& scene) {
            for (const std::string& name : sourceNames) sources.push_back(&scene.createObject(name).addComponent<AudioSource>());
        });
    }

    // Opens the scene with one source per name.
    void open(std::vector<std::string> names = {"speaker"}) {
        sourceNames = std::move(names);
        engine.scenes().open(0);
    }
    AudioSource& source(size_t i = 0) { return *sources.at(i); }

    // A silent clip lasting `seconds`.
    AudioClipPtr clip(std::string name, double seconds, int channels = 1) {
        return AudioClip::create(log, std::move(name), channels,
                                 std::vector<float>(size_t(seconds * AudioClip::kSampleRate) * size_t(channels), 0.0f));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    // Frames covering `seconds` of the clock (60 a second).
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

    bool logged(LogLevel level, std::string_view part) const {
        for (const LogLine& line : log.recent())
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }
    size_t lines(LogLevel level) const {
        size_t n = 0;
        for (const LogLine& line : log.recent()) n += line.level == level;
        return n;
    }
    // The gains the backend would play, in start order.
    std::vector<float> gains() {
        listener.sync();
        std::vector<float> out;
        for (const auto& v : backend.voices()) out.push_back(v.gain);
        return out;
    }
    size_t sounding() {
        listener.sync();
        return backend.voices().size();
    }

    // Declared before the engine: sources stop their voices while it tears its scenes down.
    Log log;
    MemoryStore store;
    NullAudioBackend backend;
    AudioListener listener{log, backend};
    Engine engine{log, store};
    std::vector<std::string> sourceNames;
    std::vector<AudioSource*> sources;
};

} // namespace stuntline::testing
