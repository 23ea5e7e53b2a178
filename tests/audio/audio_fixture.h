#pragma once
// The shared headless stack (engine_stack.h) with the null backend attached through a listener,
// and one scene holding a source per case.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "support/engine_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stuntline::testing {

class AudioFixture : public ::testing::Test, protected EngineStack {
protected:
    explicit AudioFixture(int channels = NullAudioBackend::kDefaultChannels)
        : EngineStack(StackOptions{.channels = channels}) {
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

    // Frames covering `seconds` of the clock (60 a second).
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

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

    std::vector<std::string> sourceNames;
    std::vector<AudioSource*> sources;
};

} // namespace stuntline::testing
