#pragma once
// Keeps the player database's write-ahead log small while the game writes, without the writing
// thread running a checkpoint: a worker thread, on a connection of its own, copies the log back
// into the database file. The log's size after each commit decides what happens:
//   - past `roundPages`: the worker runs passive checkpoints, which never hold writers off; once
//     one has copied everything, the writer's next commit starts the log again from its start.
//   - past `capPages`, when writes keep coming faster than passive rounds can finish: the worker
//     holds writers off for one round (copying what is left and syncing), so the log can start
//     over. A writer meeting that round waits for it (waitOutFullRound). When another process
//     keeps that round from finishing, the next one waits for the log to grow by capPages more.
//   - past twice `capPages` (only a worker starved of the processor gets there): the writer
//     waits for the worker's next round to end, so the log has a bound whatever the scheduling.
//     Not while another process reading an old state keeps the log from being copied: nothing
//     bounds the log then, and waiting would only slow the writes.
// Nothing here logs (the log is not thread-safe): failures wait in takeFailure() for the writer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace stuntline {

class WalCheckpointer {
  public:
    struct Failure {
        int code;         // SQLite's result code
        std::string text; // its error text
    };

    // Opens a connection of its own to the database at `path` (already in WAL mode) and starts
    // the worker. Null, with the reason in *error, when the connection cannot be opened.
    static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& path, int roundPages, int capPages,
                                                  bool syncFull, std::string* error);
    // Stops the worker after the round it is in, and closes its connection without checkpointing.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Writer thread, after each commit, with the log's size in pages. Wakes the worker past
    // roundPages; past twice capPages waits (at most a few seconds) for its next round to end.
    void logGrew(int pages);
    // Writer thread: asks for a round now (a calm moment), without waiting for it.
    void request();
    // Writer thread, before a write and from its busy handler: while the worker holds writers
    // off (or is about to), waits for that round to end (at most `limit`) and returns true;
    // false at once otherwise. Waiting before the write lets the worker take the lock at once.
    bool waitOutFullRound(std::chrono::milliseconds limit);
    // True while a round of any kind is under way: its locks on the log last from microseconds to
    // a disk sync, so a write that meets one may wait a little rather than fail.
    bool roundUnderWay();
    // The first failure since the last call (a busy database is not one).
    std::optional<Failure> takeFailure();
    // Blocks until no round is asked for or running. For tests and benchmarks, never a frame.
    void settle();
    // Any thread: odd while a round runs, and one step further (even) after each round that may
    // have copied the log back whole. The log starts over only at a commit that begins after it
    // was copied back whole, which only a round does here: a writer that meets the same even
    // value as at its previous commit is adding to the log that commit wrote to.
    unsigned long wholeCopyMark() const { return mark_.load(); }

  private:
    WalCheckpointer(sqlite3* db, int roundPages, int capPages);
    void run();
    // True unless it is known to have left frames in the log.
    bool round();
    void record(int rc);

    sqlite3* db_;
    const int roundPages_;
    const int capPages_;
    std::atomic<int> logPages_{0};
    int nextHoldAt_; // the worker's own: the log's size at which a round holds writers off
    std::atomic<bool> blocked_{false}; // another connection kept the last such round from finishing

    std::mutex mutex_;
    std::condition_variable wake_;    // the worker waits here for a request
    std::condition_variable changed_; // writers wait here for a round to end
    bool requested_ = false;
    bool running_ = false;
    std::atomic<bool> holdingWriters_{false}; // set under mutex_, read without it first
    bool stop_ = false;
    unsigned long roundsDone_ = 0;
    std::atomic<unsigned long> mark_{0};
    std::optional<Failure> failure_;
    std::thread worker_;
};

} // namespace stuntline
