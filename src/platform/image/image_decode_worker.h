#pragma once
// Image files decoded on a worker thread of their own, one at a time, so no frame waits for a
// decode and no more than one full-size picture is in memory for decoding at once. Each decode
// reads a regular file (within imageLimits::kMaxBytes) and decodes it within the limits of
// image_decoder.h and its caller's bounds, and is cut short once it has taken longer than the
// time budget. Nothing is logged from the worker: the result carries the reason.
//
// Results reach the main thread through the engine's MainThreadQueue, tied to the caller's owner:
// a result whose owner is gone is dropped without running. Each is a completion due at the first
// drain after its decode was asked for: a headless run's drain waits for it there, so a scripted
// run sees every result in the same frame whatever the machine's speed; a window's frames take it
// at the first drain after the decode ended, and never wait (the queue's arrival rule). Destroyed
// before the engine whose queue it posts to (a decode under way is cut short and decodes not
// started are dropped).

#include "platform/core/main_thread_queue.h"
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

class Texture;

struct DecodedImage {
    std::shared_ptr<Texture> texture; // null: `error` says why
    std::string error;
};

class ImageDecodeWorker {
public:
    static constexpr std::chrono::milliseconds kDefaultBudget{2000};

    explicit ImageDecodeWorker(MainThreadQueue& queue, std::chrono::milliseconds budget = kDefaultBudget);
    ~ImageDecodeWorker();
    ImageDecodeWorker(const ImageDecodeWorker&) = delete;
    ImageDecodeWorker& operator=(const ImageDecodeWorker&) = delete;

    // Main thread. `done` runs on the main thread with the result (see above), unless `owner`
    // has expired by then.
    void decodeFile(std::filesystem::path path, PixelKeeping keeping, DecodeBounds bounds,
                    std::weak_ptr<const void> owner, std::function<void(DecodedImage)> done);

private:
    struct Job {
        std::filesystem::path path;
        PixelKeeping keeping;
        DecodeBounds bounds;
        std::function<void(DecodedImage)> done;
        MainThreadQueue::Completion completion;
    };
    void run();
    DecodedImage decode(const Job& job);

    MainThreadQueue& queue_;
    const std::chrono::milliseconds budget_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false}; // set under the lock; read without it by a decode
    std::thread thread_; // last: started once everything it reads exists
};

} // namespace stuntline
