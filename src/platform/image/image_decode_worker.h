#pragma once
// Image files decoded on a worker thread of their own, one at a time, so no frame waits for a
// decode and no more than one full-size picture is in memory for decoding at once. Each decode
// reads a regular file (within imageLimits::kMaxBytes) and decodes it within the limits of
// image_decoder.h and its caller's bounds, and is cut short once it has taken longer than the
// time budget. Nothing is logged from the worker: the result carries the reason.
//
// Results reach the main thread through the engine's MainThreadQueue, tied to the caller's owner:
// a result whose owner is gone is dropped without running. When they arrive:
//   WhenReady   (a window's frames) in the first services phase after the decode ended;
//   NextFrame   (headless runs, whose frames are their clock) in the services phase of the frame
//               after the one that asked: the poll waits for the decodes asked before it, so a
//               scripted run sees every result in the same frame whatever the machine's speed.
// Polled as a platform service; destroyed before the engine whose queue it posts to (a decode
// under way is cut short and decodes not started are dropped).

#include "platform/core/platform_service.h"
#include "platform/image/image_decoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace stuntline {

class MainThreadQueue;
class Texture;

struct DecodedImage {
    std::shared_ptr<Texture> texture; // null: `error` says why
    std::string error;
};

class ImageDecodeWorker final : public PlatformService {
public:
    enum class Delivery { WhenReady, NextFrame };
    static constexpr std::chrono::milliseconds kDefaultBudget{2000};

    ImageDecodeWorker(MainThreadQueue& queue, Delivery delivery,
                      std::chrono::milliseconds budget = kDefaultBudget);
    ~ImageDecodeWorker() override;
    ImageDecodeWorker(const ImageDecodeWorker&) = delete;
    ImageDecodeWorker& operator=(const ImageDecodeWorker&) = delete;

    // Main thread. `done` runs on the main thread with the result (see above), unless `owner`
    // has expired by then.
    void decodeFile(std::filesystem::path path, PixelKeeping keeping, DecodeBounds bounds,
                    std::weak_ptr<const void> owner, std::function<void(DecodedImage)> done);

    void poll() override;

private:
    struct Job {
        std::filesystem::path path;
        PixelKeeping keeping;
        DecodeBounds bounds;
        std::weak_ptr<const void> owner;
        std::function<void(DecodedImage)> done;
    };
    void run();
    DecodedImage decode(const Job& job);

    MainThreadQueue& queue_;
    const Delivery delivery_;
    const std::chrono::milliseconds budget_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    std::atomic<bool> stopping_{false}; // set under the lock; read without it by a decode
    std::thread thread_; // last: started once everything it reads exists
};

} // namespace stuntline
