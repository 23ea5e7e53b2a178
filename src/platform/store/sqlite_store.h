#pragma once
// The player's store on disk: an SQLite database, player.db, in the data folder, with one row
// per key and its type. All values are also held in memory, so reads never touch the disk.
//
// Every write is committed before it returns, so a process killed at any moment loses no write
// that had returned. The connection holds the file exclusively while the store is open (the data
// folder's lock keeps other launches out anyway), so a commit takes no file locks. The write-ahead
// log is kept to a few MiB by a checkpoint worker on that connection, under its lock
// (wal_checkpointer.h), so no write runs a checkpoint itself; a write waits only for a round it
// happens to meet. At open the
// file is checked whole (its length against its header, SQLite's quick check, a prefs table of
// ours); a damaged or foreign file is moved aside with its log (with an error line) and a fresh
// database started. When writing fails (full disk, read-only folder, I/O error) the value stays
// in memory, one error line is logged per kind of failure, and the write is retried in idle()
// and on close; writes still unsaved at close are named in an error line. Holds a reference to
// the log, which must outlive it. One thread only (the worker is the store's own business).

#include "platform/store/memory_store.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace stuntline {

class Log;
class WalCheckpointer;

struct SqliteStoreOptions {
    // NORMAL, the default: a commit is in the OS before the write returns, so it survives the
    // process being killed; the disk is synced at checkpoints, and power lost between them can
    // roll back the latest writes, never damage the file. FULL also syncs the
    // WAL on every commit; measured (bench/store_write_bench.cpp) that costs ~130 us a write with
    // sync stalls past 2 ms, against ~6 us (p99 ~17-20 us, more on a loaded machine) for NORMAL,
    // so it breaks the frame budget for what it adds.
    bool syncFull = false;
    // 0: the checkpoint worker keeps the log small (the two sizes below). Any other value turns
    // on SQLite's own checkpoint at that many pages instead, run inside the write that passes it
    // (kept for the benchmark's comparison).
    int autoCheckpointPages = 0;
    // The worker copies the log back once it holds this many pages (a write adds one: 1 KiB in a
    // file made now, 4 KiB in one made before it had small pages).
    int checkpointPages = 256;
    // Past twice this many pages, when the worker is starved, a writer waits for its round (see
    // wal_checkpointer.h). The log file is cut back to this size when it starts over.
    int logCapPages = 1024;
    // A calm moment (idle()) asks the worker for a round once the log holds this many pages.
    int idleCheckpointPages = 64;
};

class SqliteStore final : public Store {
  public:
    static constexpr const char* kFileName = "player.db";

    // Opens or creates player.db in an existing folder. A damaged file (or one that is not a
    // player database) is moved aside to "player.db.damaged-<unix time>", with its -wal and -shm
    // beside it under the same name, and a fresh one made. A log that belongs to another database
    // (another player's -wal copied beside this file) is moved aside alone, with an error line,
    // and the values saved in the file itself are kept: each database has a random identity in
    // its header, and every write puts it into the log with the write. A 0-byte file with no log beside it
    // is a first launch cut short before anything was saved: it is started afresh with an
    // information line, not moved aside. When the folder can only be read, the newest values
    // saved there are loaded (the log included) and writes stay in memory; where even the log
    // cannot be read, the line says so. Null, with an error line, when no database can be
    // opened at all.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& folder, Log& log,
                                             SqliteStoreOptions options = {});

    // Retries unsaved writes (freeing the log's disk space before the last try), logs an error
    // line naming the writes that are lost, stops the checkpoint worker and closes.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t getInt(std::string_view key, int32_t def = 0) const override { return cache_.getInt(key, def); }
    float getFloat(std::string_view key, float def = 0.0f) const override {
        return cache_.getFloat(key, def);
    }
    bool hasKey(std::string_view key) const override { return cache_.hasKey(key); }

    void setInt(std::string_view key, int32_t value) override { write(key, StoreValue(value)); }
    void setFloat(std::string_view key, float value) override { write(key, StoreValue(value)); }
    void setString(std::string_view key, std::string_view value) override {
        write(key, StoreValue(std::string(value)));
    }

    std::vector<StoreEntry> entries() const override { return cache_.entries(); }

    // Retries unsaved writes, reports a failed checkpoint, and asks the worker for a round once
    // the log holds idleCheckpointPages. Never runs a checkpoint itself.
    void idle() override;

    const std::filesystem::path& path() const { return path_; }
    // Writes held only in memory because the disk refused them.
    size_t unsavedWrites() const { return unsaved_.size(); }
    // Blocks until the checkpoint worker has nothing left to do. For tests and benchmarks only:
    // it may wait for a disk sync.
    void waitForCheckpoints();

  private:
    SqliteStore(sqlite3* db, std::filesystem::path path, Log& log, SqliteStoreOptions options, bool readOnly);

    bool prepare();
    bool load();
    void startCheckpointer();
    // Gives the database an identity when it has none and makes every write stamp it (see open).
    void stampIdentity(uint32_t inMainFile);
    static int step(sqlite3_stmt* stmt);
    void write(std::string_view key, StoreValue value);
    // Commits one value, with the identity stamp when the commit may start the log over;
    // SQLITE_DONE when it landed. Under connection_.
    int commitOne(std::string_view key, const StoreValue& value);
    int stampAlone();
    int persist(std::string_view key, const StoreValue& value);
    void writeFailed(std::string_view key, int rc);
    bool retryUnsaved();
    void committed();
    void reportCheckpointFailure();

    sqlite3* db_;
    std::filesystem::path path_;
    Log& log_;
    SqliteStoreOptions options_;
    // Opened read-only: every write stays in memory, without asking SQLite.
    bool readOnly_;
    MemoryStore cache_;
    // Held for every use of db_ once the worker runs: by a write, and by the worker for a round.
    std::mutex connection_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    // Rewrites page 1 with the database's identity, in every write's transaction.
    sqlite3_stmt* stamp_ = nullptr;
    std::set<std::string, std::less<>> unsaved_;
    // Primary SQLite result codes already reported, so a failing disk logs once, not per write.
    std::set<int> reported_;
    // The log's size in pages after the latest commit (the worker commits too).
    std::atomic<int> walPages_{0};
    // The worker's whole-copy mark at the latest commit (kNoEpoch: stamp the next one).
    static constexpr unsigned long kNoEpoch = ~0ul;
    unsigned long seenEpoch_ = kNoEpoch;
};

} // namespace stuntline
