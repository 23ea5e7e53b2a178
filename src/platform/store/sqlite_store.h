#pragma once
// The player's store on disk: an SQLite database, player.db, in the data folder, with one row
// per key and its type. All values are also held in memory, so reads never touch the disk.
//
// Every write is committed before it returns, so a process killed at any moment loses no write
// that had returned. The WAL is checkpointed only in idle() and on close, never in a write, so a
// write mid-run does not stall a frame. A damaged file is moved aside (with a log line) and a
// fresh database is started. When writing fails (full disk, read-only folder, I/O error) the
// value stays in memory, one error line is logged per kind of failure, and the write is retried
// in idle() and on close. Holds a reference to the log, which must outlive it. One thread only.

#include "platform/store/memory_store.h"

#include <filesystem>
#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace stuntline {

class Log;

struct SqliteStoreOptions {
    // NORMAL, the default: a commit is in the OS before the write returns, so it survives the
    // process being killed; the disk is synced at checkpoints (idle, close), and power lost
    // between them can roll back the latest writes, never damage the file. FULL also syncs the
    // WAL on every commit; measured (bench/store_write_bench.cpp) that costs ~180 us a write with
    // sync stalls past 2 ms, against ~20 us and a ~0.3 ms worst case, so it breaks the frame
    // budget for what it adds.
    bool syncFull = false;
    // 0: SQLite never checkpoints on its own, only idle() and close do. Any other value turns on
    // SQLite's automatic checkpoint at that many WAL pages (kept for the benchmark's comparison).
    int autoCheckpointPages = 0;
    // idle() checkpoints once the WAL holds at least this many pages, and is a no-op below that.
    int idleCheckpointPages = 64;
};

class SqliteStore final : public Store {
  public:
    static constexpr const char* kFileName = "player.db";

    // Opens or creates player.db in an existing folder. A damaged file is moved aside to
    // "player.db.damaged-<unix time>" and a fresh one made. When the folder can only be read,
    // the values already there are loaded and writes stay in memory. Null, with an error line,
    // when no database can be opened at all.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& folder, Log& log,
                                             SqliteStoreOptions options = {});

    // Retries unsaved writes, checkpoints and closes.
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

    // Retries unsaved writes, and runs a passive checkpoint once the WAL has grown past
    // idleCheckpointPages. Cheap when there is nothing to do.
    void idle() override;

    const std::filesystem::path& path() const { return path_; }
    // Writes held only in memory because the disk refused them.
    size_t unsavedWrites() const { return unsaved_.size(); }

  private:
    SqliteStore(sqlite3* db, std::filesystem::path path, Log& log, SqliteStoreOptions options);

    bool prepare();
    bool load();
    void write(std::string_view key, StoreValue value);
    int persist(std::string_view key, const StoreValue& value);
    void writeFailed(std::string_view key, int rc);
    bool retryUnsaved();
    void checkpoint();

    sqlite3* db_;
    std::filesystem::path path_;
    Log& log_;
    SqliteStoreOptions options_;
    MemoryStore cache_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::set<std::string, std::less<>> unsaved_;
    // Primary SQLite result codes already reported, so a failing disk logs once, not per write.
    std::set<int> reported_;
    int walPages_ = 0;
};

} // namespace stuntline
