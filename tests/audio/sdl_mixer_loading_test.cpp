// SDL_mixer is loaded by the sound device's open (on SDL's dummy driver here), never linked: every
// launch would otherwise load and bind it, with its synthesiser and decoders, before main.

#include "platform/audio/sdl_mixer_backend.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

namespace stuntline {
namespace {

bool mixerLoaded() { return dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOLOAD | RTLD_LAZY) != nullptr; }
// Before any case ran.
const bool mixerAtStart = mixerLoaded();

TEST(SdlMixerLoading, TheDevicesOpenLoadsItAndItsClipsPlay) {
    EXPECT_FALSE(mixerAtStart) << "SDL_mixer is linked into the binary";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log log;
    auto device = SdlMixerBackend::create(log);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(mixerLoaded());
    auto clip = AudioClip::create(log, "tone", 1, std::vector<float>(AudioClip::kSampleRate / 2, 0.2f));
    VoiceId voice = device->start(clip, 1.0f, false);
    ASSERT_NE(voice, kNoVoice);
    EXPECT_TRUE(device->playing(voice));
    device->stop(voice);
    EXPECT_FALSE(device->playing(voice));
}

} // namespace
} // namespace stuntline
