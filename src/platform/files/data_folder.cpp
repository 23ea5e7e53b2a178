/*
 * Picks the folder for the game's persistent files and reads, writes and removes files there by
 * plain name. The operations on a name go through pathOf, whose empty result means the name was
 * refused. Both kinds of write create the folder first and store the bytes with
 * writeFileAtomically. A background write does this on the calling thread while the setting is
 * off, and otherwise hands a job to a single Writer thread. Either way its outcome travels through
 * a MainThreadQueue completion, so the caller learns of success and failure by the same route.
 */
#include "platform/files/data_folder.h"

#include "platform/files/atomic_file.h"
#include "platform/files/outside_file.h"
#include "platform/core/main_thread_queue.h"
#include "platform/log/log.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace stuntline {

namespace fs = std::filesystem;

// The first source that is set and not empty wins. The flag is taken as it stands, with nothing
// appended, while XDG_DATA_HOME=/x gives /x/stuntline and HOME=/h alone gives
// /h/.local/share/stuntline. A folder under the current directory is the last resort.
fs::path resolveDataFolder(const std::optional<std::string>& dataDirFlag) {
    if (dataDirFlag && !dataDirFlag->empty()) return fs::path(*dataDirFlag);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "stuntline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "stuntline";
    return fs::current_path() / ".stuntline";
}

// Writes files whole, one at a time in the order given, on a thread of its own; each write's
// completion carries its result to the main thread. Stopping it writes what is still queued.
class DataFolder::Writer {
public:
    struct Job {
        fs::path path;
        std::string bytes;
        MainThreadQueue::Completion completion;
        WriteDone done;
    };

    Writer() : thread_([this] { run(); }) {}
    ~Writer() {
        {
            // Setting the flag under the mutex keeps the worker from missing it between testing
            // its condition and going to sleep. The join then lasts until the queue has been
            // written out.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return; // stopping, with nothing left to write
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            // The disk work runs without the lock, so add does not hold up its caller while a
            // write is in progress.
            lock.unlock();
            std::string error;
            std::string result;
            // An empty result means success to the receiver, so a failure that brings no text is
            // given one here.
            if (!writeFileAtomically(job.path, job.bytes, &error))
                result = error.empty() ? "cannot write " + job.path.string() : std::move(error);
            job.completion.add([done = std::move(job.done), result = std::move(result)] {
                if (done) done(result);
            });
            job.completion.finish();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::thread thread_; // last: it starts once the rest is ready
};

DataFolder::DataFolder(fs::path root, Log& log) : root_(std::move(root)), log_(log) {}

// Defined here because unique_ptr needs the complete Writer to destroy it. As the last member,
// writer_ is destroyed first, and that waits for its queued writes.
DataFolder::~DataFolder() = default;

bool DataFolder::ensureExists() {
    std::error_code ec;
    fs::create_directories(root_, ec);
    if (ec) {
        log_.error("data folder " + root_.string() + " cannot be created: " + ec.message());
        return false;
    }
    return true;
}

bool DataFolder::isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

fs::path DataFolder::pathOf(std::string_view name) const {
    if (!isPlainName(name)) return {};
    // Appending an absolute path would replace root_ altogether; refusing separators above rules
    // that out.
    return root_ / fs::path(std::string(name));
}

bool DataFolder::exists(std::string_view name) const {
    auto p = pathOf(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

std::optional<std::string> DataFolder::read(std::string_view name) const {
    auto p = pathOf(name);
    if (p.empty()) {
        log_.error("refused file name \"" + std::string(name) + "\" in the data folder");
        return std::nullopt;
    }
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and ends in the
    // error line below, while a file that is simply absent returns nothing without a log entry.
    if (!fs::exists(fs::symlink_status(p, ec))) return std::nullopt;
    std::string error;
    auto bytes = readOutsideFile(p, fileCaps::kCache, &error);
    if (!bytes) log_.error("cannot read " + p.string() + ": " + error);
    return bytes;
}

bool DataFolder::write(std::string_view name, std::string_view bytes) {
    auto p = pathOf(name);
    if (p.empty()) {
        log_.error("refused file name \"" + std::string(name) + "\" in the data folder");
        return false;
    }
    if (!ensureExists()) return false;
    std::string error;
    if (writeFileAtomically(p, bytes, &error)) return true;
    log_.error(error);
    return false;
}

void DataFolder::writeInBackground(std::string_view name, std::string bytes, MainThreadQueue& queue,
                                   std::weak_ptr<const void> owner, WriteDone done) {
    // The completion is registered before any check, so a refused name or a failed folder also
    // reports through the queue instead of calling done from inside this function.
    MainThreadQueue::Completion completion = queue.expect(std::move(owner));
    // Good for one use per call, because it moves done away and finishes the completion; each path
    // that calls it returns at once.
    auto deliver = [&completion, &done](std::string result) {
        completion.add([done = std::move(done), result = std::move(result)] {
            if (done) done(result);
        });
        completion.finish();
    };
    auto p = pathOf(name);
    if (p.empty()) return deliver("refused file name \"" + std::string(name) + "\" in the data folder");
    if (!ensureExists()) return deliver("data folder " + root_.string() + " cannot be created");
    if (!backgroundWrites_) {
        std::string error;
        if (writeFileAtomically(p, bytes, &error)) return deliver({});
        return deliver(error.empty() ? "cannot write " + p.string() : error);
    }
    // The thread is kept after the first write: having just one is what keeps later writes in the
    // order they were asked for.
    if (!writer_) writer_ = std::make_unique<Writer>();
    writer_->add({std::move(p), std::move(bytes), std::move(completion), std::move(done)});
}

// False covers a refused name, a file that was not there and a failed removal alike, and none of
// them is logged.
bool DataFolder::remove(std::string_view name) {
    auto p = pathOf(name);
    if (p.empty()) return false;
    std::error_code ec;
    return fs::remove(p, ec);
}

void DataFolder::removeLeftTemporaries() {
    // The qualification is needed because the member function of the same name hides the free one.
    LeftTemporaries left = stuntline::removeLeftTemporaries(root_);
    if (!left.removed.empty())
        log_.info("removed " + std::to_string(left.removed.size()) + " temporary " +
                  (left.removed.size() == 1 ? "file" : "files") + " left in " + root_.string() +
                  " by writes that were cut off");
    for (const std::string& failure : left.failed)
        log_.error("cannot remove the temporary file left in " + root_.string() + ": " + failure);
}

} // namespace stuntline
