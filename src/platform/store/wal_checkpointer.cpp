#include "platform/store/wal_checkpointer.h"

#include <chrono>
#include <sqlite3.h>

namespace stuntline {

namespace {

// How long a writer waits for the worker past twice the cap before it goes on writing anyway.
constexpr auto kStarvedWorkerWait = std::chrono::seconds(5);
// How long the worker waits between tries of the connection lock while writes hold it.
constexpr auto kLockRetry = std::chrono::microseconds(50);

} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(sqlite3* db, std::mutex& connection, int roundPages,
                                                        int capPages, LogStarts logStarts) {
    std::unique_ptr<WalCheckpointer> self(
        new WalCheckpointer(db, connection, roundPages, capPages, std::move(logStarts)));
    self->worker_ = std::thread([p = self.get()] { p->run(); });
    return self;
}

WalCheckpointer::WalCheckpointer(sqlite3* db, std::mutex& connection, int roundPages, int capPages,
                                 LogStarts logStarts)
    : db_(db), connection_(connection), roundPages_(roundPages), capPages_(capPages),
      logStarts_(std::move(logStarts)) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void WalCheckpointer::logGrew(int pages) {
    if (pages < roundPages_) return;
    std::unique_lock lock(mutex_);
    requested_ = true;
    wake_.notify_one();
    if (pages < 2 * capPages_) return;
    // A round already running may have started before these pages were written.
    const unsigned long until = roundsDone_ + (running_ ? 2 : 1);
    changed_.wait_for(lock, kStarvedWorkerWait, [&] { return stop_ || roundsDone_ >= until; });
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

std::optional<WalCheckpointer::Failure> WalCheckpointer::takeFailure() {
    if (!failed_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex_);
    failed_ = false;
    auto out = std::move(failure_);
    failure_.reset();
    return out;
}

void WalCheckpointer::settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || (!requested_ && !running_); });
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || requested_; });
        if (stop_) break;
        requested_ = false;
        running_ = true;
        lock.unlock();
        round();
        lock.lock();
        running_ = false;
        ++roundsDone_;
        changed_.notify_all();
    }
    changed_.notify_all();
}

void WalCheckpointer::round() {
    std::optional<Failure> failed;
    {
        // Tried between short waits rather than waited on: a worker parked on the lock makes every
        // write that lets it go wake the worker (a system call), for as long as writes come back
        // to back, and is rarely let in even so. The writer's own wait past twice the cap holds
        // no lock, so the round still comes then.
        std::unique_lock hold(connection_, std::try_to_lock);
        while (!hold.owns_lock()) {
            std::this_thread::sleep_for(kLockRetry);
            hold.try_lock();
        }
        // No other connection reads the file and no transaction is open between the writer's
        // commits, so a passive round copies everything.
        int logged = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        if (rc == SQLITE_OK && copied >= logged) {
            if (logStarts_) logStarts_(++mark_);
        } else if (rc != SQLITE_OK) {
            std::string text = sqlite3_errstr(rc);
            if (const char* msg = sqlite3_errmsg(db_); msg && text != msg) text += std::string(": ") + msg;
            failed = Failure{rc, std::move(text)};
            // How far it got is not known: the next commit stamps as if the log started over.
            ++mark_;
        }
    }
    if (!failed) return;
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failed);
    failed_ = true;
}

} // namespace stuntline
