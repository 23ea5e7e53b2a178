#include "platform/store/wal_checkpointer.h"

#include <sqlite3.h>

namespace stuntline {

namespace {

// How long a round that holds writers off waits for the writer lock and for readers, in short
// steps (SQLite's own busy wait sleeps for milliseconds). A write of ours takes microseconds, so
// this only runs out against another process holding the database, and it bounds how long our
// writers are held off then.
constexpr auto kFullRoundBusyStep = std::chrono::microseconds(50);
constexpr int kFullRoundBusyTries = 1000; // 50 ms
// How long a writer waits for the worker past twice the cap before it goes on writing anyway.
constexpr auto kStarvedWorkerWait = std::chrono::seconds(5);

bool isBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::filesystem::path& path, int roundPages,
                                                        int capPages, bool syncFull, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Only ever closed while the store's own connection is open: it must never checkpoint
        // or remove the log on its own.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(
            db,
            [](void*, int tries) {
                std::this_thread::sleep_for(kFullRoundBusyStep);
                return tries < kFullRoundBusyTries ? 1 : 0;
            },
            nullptr);
        rc = sqlite3_exec(db, syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                          nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<WalCheckpointer> self(new WalCheckpointer(db, roundPages, capPages));
    self->worker_ = std::thread([p = self.get()] { p->run(); });
    return self;
}

WalCheckpointer::WalCheckpointer(sqlite3* db, int roundPages, int capPages)
    : db_(db), roundPages_(roundPages), capPages_(capPages), nextHoldAt_(capPages) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
    sqlite3_close_v2(db_);
}

void WalCheckpointer::logGrew(int pages) {
    logPages_.store(pages, std::memory_order_relaxed);
    if (pages < roundPages_) return;
    std::unique_lock lock(mutex_);
    requested_ = true;
    wake_.notify_one();
    // Waiting helps only when the worker is slow, not when another connection stops it.
    if (pages < 2 * capPages_ || blocked_.load(std::memory_order_relaxed)) return;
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

bool WalCheckpointer::waitOutFullRound(std::chrono::milliseconds limit) {
    if (!holdingWriters_.load()) return false;
    std::unique_lock lock(mutex_);
    if (!holdingWriters_) return false;
    changed_.wait_for(lock, limit, [&] { return !holdingWriters_; });
    return true;
}

bool WalCheckpointer::roundUnderWay() {
    std::lock_guard lock(mutex_);
    return running_ || requested_;
}

std::optional<WalCheckpointer::Failure> WalCheckpointer::takeFailure() {
    std::lock_guard lock(mutex_);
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
        // Odd while a round runs; back to where it was after a round that left frames behind.
        mark_.fetch_add(1);
        if (round()) mark_.fetch_add(1);
        else mark_.fetch_sub(1);
        lock.lock();
        running_ = false;
        ++roundsDone_;
        changed_.notify_all();
    }
    changed_.notify_all();
}

bool WalCheckpointer::round() {
    int logged = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc != SQLITE_OK) {
        record(rc);
        return true; // how far it got is not known
    }
    // Everything up to the latest commit copied: the writer's next commit starts the log over.
    // Short of that, the next commit asks for another round.
    const int now = logPages_.load(std::memory_order_relaxed);
    if (copied >= now) blocked_.store(false, std::memory_order_relaxed);
    if (copied >= now) return true;
    if (now < nextHoldAt_) return copied >= logged;
    // Writes come faster than passive rounds can follow: hold them off for one round.
    {
        std::lock_guard lock(mutex_);
        holdingWriters_ = true;
    }
    rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logged, &copied);
    {
        std::lock_guard lock(mutex_);
        holdingWriters_ = false;
    }
    changed_.notify_all();
    blocked_.store(rc != SQLITE_OK, std::memory_order_relaxed);
    if (rc == SQLITE_OK) {
        nextHoldAt_ = capPages_;
        return copied >= logged;
    } else {
        // Another connection kept the round from finishing: holding our writers off again at
        // once would only stall them again.
        nextHoldAt_ = now + capPages_;
        record(rc);
        return true;
    }
}

void WalCheckpointer::record(int rc) {
    if (isBusy(rc)) return; // another connection is checkpointing or writing; the next round will do
    std::string text = sqlite3_errstr(rc);
    if (const char* msg = sqlite3_errmsg(db_); msg && text != msg) text += std::string(": ") + msg;
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = Failure{rc, std::move(text)};
}

} // namespace stuntline
