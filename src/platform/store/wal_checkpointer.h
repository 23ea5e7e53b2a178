#pragma once
// Keeps the player database's write-ahead log small while the game writes, without the writing
// thread running a checkpoint: a worker thread copies the log back into the database file on the
// store's own connection, under the store's connection lock. The connection holds the file
// exclusively (no -shm, no file locks per transaction), so a round always copies the whole log
// and the next commit starts it over from its start: `logStarts` makes that commit at once,
// still under the lock, so the writer's own commits go on with the log. The log's size after each commit decides
// what happens:
//   - past `roundPages`: the writer wakes the worker for a round. A write that meets a round
//     waits for it under the connection lock; rounds come once per roundPages commits at most,
//     or at a calm moment (request()).
//   - past twice `capPages` (only a worker starved of the processor gets there): the writer
//     waits for the worker's next round to end, so the log has a bound whatever the scheduling.
// Nothing here logs (the log is not thread-safe): failures wait in takeFailure() for the writer.

#include <atomic>
#include <condition_variable>
#include <functional>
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

    // Called on the worker, holding the connection lock, after each round that copied the log
    // back whole, with the new wholeCopyMark(): the next commit starts the log over.
    using LogStarts = std::function<void(unsigned long mark)>;

    // Starts the worker on `db` (in WAL mode), which it uses only while holding `connection`;
    // both must outlive it.
    static std::unique_ptr<WalCheckpointer> start(sqlite3* db, std::mutex& connection, int roundPages, int capPages,
                                                  LogStarts logStarts);
    // Stops the worker after the round it is in.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Writer thread, after each commit (not holding the connection lock), with the log's size in
    // pages. Wakes the worker past roundPages; past twice capPages waits (at most a few seconds)
    // for its next round to end.
    void logGrew(int pages);
    // Writer thread: asks for a round now (a calm moment), without waiting for it.
    void request();
    // The first failure since the last call; without one, no lock is taken.
    std::optional<Failure> takeFailure();
    // Blocks until no round is asked for or running. For tests and benchmarks, never a frame.
    void settle();
    // Read under the connection lock: one step further after each round that copied the log back
    // whole. A writer that meets the same value as at its previous commit adds to the log that
    // commit wrote to; any other value means its commit starts the log over.
    unsigned long wholeCopyMark() const { return mark_; }

  private:
    WalCheckpointer(sqlite3* db, std::mutex& connection, int roundPages, int capPages, LogStarts logStarts);
    void run();
    void round();

    sqlite3* db_;
    std::mutex& connection_;
    const int roundPages_;
    const int capPages_;
    const LogStarts logStarts_;
    unsigned long mark_ = 0; // under connection_

    std::mutex mutex_;
    std::condition_variable wake_;    // the worker waits here for a request
    std::condition_variable changed_; // writers wait here for a round to end
    bool requested_ = false;
    bool running_ = false;
    bool stop_ = false;
    unsigned long roundsDone_ = 0;
    std::optional<Failure> failure_;
    // Set with failure_, so a writer that finds none takes no lock.
    std::atomic<bool> failed_{false};
    std::thread worker_;
};

} // namespace stuntline
