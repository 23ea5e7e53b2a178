/*
 * Decodes queued image files one after another on a single thread. The decodeFile function queues
 * a job with its completion, run takes jobs in order, and decode reads the file and turns it into
 * a texture or an error text. The mutex guards the queue, and the stop flag is also polled during
 * a decode, so destruction need not wait for a long one to end.
 */
#include "platform/image/image_decode_worker.h"

#include "platform/core/main_thread_queue.h"
#include "platform/files/outside_file.h"

#include <optional>

namespace stuntline {

ImageDecodeWorker::ImageDecodeWorker(MainThreadQueue& queue, std::chrono::milliseconds budget)
    : queue_(queue), budget_(budget), thread_([this] { run(); }) {}

ImageDecodeWorker::~ImageDecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void ImageDecodeWorker::decodeFile(std::filesystem::path path, PixelKeeping keeping, DecodeBounds bounds,
                                   std::weak_ptr<const void> owner, std::function<void(DecodedImage)> done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back({std::move(path), keeping, std::move(bounds), std::move(done), queue_.expect(std::move(owner))});
    }
    wake_.notify_one();
}

void ImageDecodeWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Tested before a job is taken, so stopping abandons the queue instead of working through
        // it.
        if (stopping_) break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        DecodedImage result = decode(job);
        if (job.done)
            job.completion.add([done = std::move(job.done), result = std::move(result)]() mutable {
                done(std::move(result));
            });
        job = Job{}; // what it held goes here, off the lock, and its completion finishes
        lock.lock();
    }
}

DecodedImage ImageDecodeWorker::decode(const Job& job) {
    DecodedImage result;
    std::optional<std::string> bytes = readOutsideFile(job.path, imageLimits::kMaxBytes, &result.error);
    if (!bytes) return result;
    // The clock starts after the file has been read, so time spent on the disk does not count
    // against the budget.
    const auto deadline = std::chrono::steady_clock::now() + budget_;
    bool overTime = false;
    DecodeBounds bounds = job.bounds;
    // The caller's own test is copied first because this assignment replaces it in bounds.
    bounds.cutShort = [&, callerCut = job.bounds.cutShort] {
        if (std::chrono::steady_clock::now() >= deadline) overTime = true;
        return overTime || stopping_.load(std::memory_order_relaxed) || (callerCut && callerCut());
    };
    result.texture = decodeImage(*bytes, job.keeping, &result.error, bounds);
    // Only a missed deadline changes the text, for example to 2000 ms with the default budget; a
    // stop or the caller's cut keeps the decoder's message.
    if (!result.texture && overTime)
        result.error = "it took longer than " + std::to_string(budget_.count()) + " ms to decode";
    return result;
}

} // namespace stuntline
