// The sound device opened on its own thread: the frames go on while it opens, the music moves to
// it at a drain after it opened, and a session that ends during the open waits for it and drops it.

#include "platform/audio/device_open_thread.h"

#include "platform/audio/late_device_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/main_thread_queue.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace stuntline {
namespace {

using namespace std::chrono_literals;

// A device whose open lasts until the test lets it finish, seen by the test after the thread
// has handed it over.
struct SlowDevice {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    NullAudioBackend* device = nullptr;

    DeviceOpenThread::Open open() {
        return [this, released = released] {
            released.wait();
            auto owned = std::make_unique<NullAudioBackend>();
            device = owned.get();
            return std::unique_ptr<AudioBackend>(std::move(owned));
        };
    }
};

// A window's frames: drained until `done` or a generous deadline.
template <typename Done> bool drainUntil(MainThreadQueue& queue, Done done) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(DeviceOpenThread, FramesGoOnWhileItOpensAndTheMusicMovesToItAtALaterDrain) {
    Log log;
    MainThreadQueue queue;
    queue.setArrival(MainThreadQueue::Arrival::WhenReady);
    LateDeviceBackend late;
    AudioClipPtr music = AudioClip::create(log, "music", 1, std::vector<float>(AudioClip::kSampleRate, 0.1f));
    VoiceId voice = late.start(music, 0.5f, true);
    SlowDevice slow;
    DeviceOpenThread opener;
    opener.start(late, queue, slow.open());
    EXPECT_TRUE(opener.started());
    opener.start(late, queue, [] { return std::unique_ptr<AudioBackend>(); }); // a second start does nothing
    for (int frame = 0; frame < 5; ++frame) queue.drain();
    EXPECT_FALSE(late.connected());
    EXPECT_TRUE(late.playing(voice));

    slow.release.set_value();
    ASSERT_TRUE(drainUntil(queue, [&] { return late.connected(); }));
    ASSERT_NE(slow.device, nullptr);
    ASSERT_EQ(slow.device->voices().size(), 1u);
    EXPECT_EQ(slow.device->voices()[0].clip, music);
    EXPECT_TRUE(late.playing(voice));
}

TEST(DeviceOpenThread, EndingDuringTheOpenWaitsForItAndDropsTheDevice) {
    MainThreadQueue queue;
    queue.setArrival(MainThreadQueue::Arrival::WhenReady);
    LateDeviceBackend late;
    SlowDevice slow;
    std::thread finish;
    {
        DeviceOpenThread opener;
        opener.start(late, queue, slow.open());
        finish = std::thread([&slow] {
            std::this_thread::sleep_for(20ms);
            slow.release.set_value();
        });
    } // waits for the open
    finish.join();
    EXPECT_NE(slow.device, nullptr);
    queue.drain();
    EXPECT_FALSE(late.connected());
    EXPECT_EQ(queue.pending(), 0u);
}

} // namespace
} // namespace stuntline
