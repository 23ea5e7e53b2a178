// The database behind SqliteStore: when writes reach the file, when the WAL is checkpointed, what
// happens to rows it cannot read, and how openStore picks a store.

#include "platform/store/memory_store.h"
#include "platform/store/open_store.h"
#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;
using test::CapturedLog;
using test::queryOne;
using test::TempDir;

class SqliteStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<SqliteStore> open(SqliteStoreOptions options = {}) {
        auto store = SqliteStore::open(dir_.path(), log_.log, options);
        EXPECT_NE(store, nullptr);
        return store;
    }
    fs::path db() const { return dir_ / SqliteStore::kFileName; }
    std::optional<std::string> onDisk(const std::string& sql) const { return queryOne(db(), sql, true); }

    TempDir dir_;
    CapturedLog log_;
};

TEST_F(SqliteStoreTest, AWriteIsCommittedWhenItReturns) {
    auto store = open();
    store->setInt("Coins", 250);
    store->setString("Name", "Ann");
    // What the process would leave if it were killed now: the file and its log as they are.
    const fs::path left = dir_ / "left";
    fs::create_directories(left);
    fs::copy_file(db(), left / SqliteStore::kFileName);
    fs::copy_file(db().string() + "-wal", left / (std::string(SqliteStore::kFileName) + "-wal"));
    EXPECT_EQ(queryOne(left / SqliteStore::kFileName, "SELECT value FROM prefs WHERE key = 'Coins'"), "250");
    EXPECT_EQ(queryOne(left / SqliteStore::kFileName, "SELECT value FROM prefs WHERE key = 'Name'"), "Ann");
    EXPECT_EQ(queryOne(left / SqliteStore::kFileName, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(store->path(), db());
    EXPECT_TRUE(log_.errors().empty());
}

// Every log carries page 1 (the identity stamp), but only its first commit needs to put it
// there: a write that goes on with the same log adds only its own page.
TEST_F(SqliteStoreTest, AWriteThatGoesOnWithTheLogAddsOnlyItsOwnPage) {
    SqliteStoreOptions options;
    options.checkpointPages = 100000; // no round of the worker in between
    options.idleCheckpointPages = 100000;
    auto store = open(options);
    const fs::path wal = db().string() + "-wal";
    store->setInt("Coins", 1);
    const uintmax_t before = fs::file_size(wal);
    for (int i = 2; i <= 11; ++i) store->setInt("Coins", i);
    EXPECT_LE(fs::file_size(wal) - before, 10u * (4096 + 24)) << "one frame a write, not two";
    store.reset();
    EXPECT_EQ(queryOne(db(), "SELECT value FROM prefs WHERE key = 'Coins'"), "11");
    EXPECT_TRUE(log_.errors().empty());
}

// The checkpoint worker keeps the log within its bound however the writes come, and a calm
// moment has it bring the database file up to date; nothing is lost on the way.
TEST_F(SqliteStoreTest, TheLogStaysSmallWhateverTheWritesAndACalmMomentCatchesUp) {
    SqliteStoreOptions options;
    options.checkpointPages = 16;
    options.logCapPages = 48;
    options.idleCheckpointPages = 1;
    const fs::path wal = db().string() + "-wal";
    // Past twice the cap a writer waits for the worker, so this is a bound, not a hope.
    const uintmax_t bound = 32 + uintmax_t(2 * options.logCapPages + 8) * (4096 + 24);

    struct Pattern {
        const char* name;
        int writes;
        int keys;
        int stringBytes; // 0: integers
    };
    const Pattern patterns[] = {
        {"one key over and over", 6000, 1, 0},
        {"a thousand keys in turn", 6000, 1000, 0},
        {"long strings over fifty keys", 1500, 50, 3000},
    };
    auto store = open(options);
    int32_t last = 0;
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        uintmax_t largest = 0;
        for (int i = 0; i < p.writes; ++i) {
            const std::string key = std::string(p.name).substr(0, 4) + std::to_string(i % p.keys);
            if (p.stringBytes) store->setString(key, std::string(size_t(p.stringBytes), char('a' + i % 26)));
            else store->setInt(key, last = i);
            std::error_code ec;
            auto size = fs::file_size(wal, ec);
            if (!ec) largest = std::max(largest, size);
        }
        EXPECT_LE(largest, bound);
    }

    // Below the worker's threshold only a calm moment copies the log into the file. Once all of
    // it is copied, the next write starts the log over, so it holds one write.
    store->idle();
    store->waitForCheckpoints();
    store->setInt("Late", 2);
    store->waitForCheckpoints();
    EXPECT_EQ(onDisk("SELECT count(*) FROM prefs WHERE key = 'Late'"), "0");
    store->idle();
    store->waitForCheckpoints();
    EXPECT_EQ(onDisk("SELECT count(*) FROM prefs WHERE key = 'Late'"), "1");
    EXPECT_EQ(onDisk("SELECT value FROM prefs WHERE key = 'a th999'"), std::to_string(last));
    store.reset();
    EXPECT_FALSE(fs::exists(wal));
    EXPECT_EQ(onDisk("SELECT count(*) FROM prefs"), std::to_string(1 + 1000 + 50 + 1));
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

// The open store holds the file alone: another connection can neither read a state the log is
// about to pass nor take the write lock, so writes and checkpoints go on undisturbed; once the
// store closes, the other connection reads everything.
TEST_F(SqliteStoreTest, AnotherConnectionIsKeptOutWhileTheStoreIsOpen) {
    SqliteStoreOptions options;
    options.checkpointPages = 16;
    options.logCapPages = 48;
    auto store = open(options);
    store->setInt("Coins", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    for (int i = 0; i < 600; ++i)
        store->setInt('K' + std::to_string(i % 100), i);
    EXPECT_EQ(store->unsavedWrites(), 0u);
    store->idle();
    store->waitForCheckpoints();
    store->setInt("Coins", 2);
    EXPECT_LE(fs::file_size(db().string() + "-wal"), uintmax_t(options.logCapPages) * 4096)
        << "the log started over and was cut back";
    store.reset();
    sqlite3_close(other);
    EXPECT_EQ(queryOne(db(), "SELECT value FROM prefs WHERE key = 'K99'"), "599");
    EXPECT_EQ(queryOne(db(), "SELECT value FROM prefs WHERE key = 'Coins'"), "2");
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(SqliteStoreTest, RowsItCannotReadAreSkippedWithOneLineAndReplacedByTheNextWrite) {
    open()->setInt("Good", 1);
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &conn), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(conn,
                           "INSERT INTO prefs VALUES ('UnknownType', 9, 1), ('IntAsText', 0, 'abc'), "
                           "('IntTooBig', 0, 5000000000), ('FloatAsText', 1, 'x'), ('TextAsInt', 2, 5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(conn);

    auto store = open();
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find("ignored 5 unreadable entries in " + db().string() +
                                    ": \"FloatAsText\", \"IntAsText\", \"IntTooBig\", \"TextAsInt\", "
                                    "\"UnknownType\""),
              std::string::npos)
        << log_.errors()[0];
    EXPECT_EQ(store->getInt("Good"), 1);
    EXPECT_FALSE(store->hasKey("IntAsText"));
    EXPECT_EQ(store->getInt("IntTooBig", -1), -1);
    EXPECT_EQ(store->entries().size(), 1u);

    store->setInt("IntAsText", 3);
    store.reset();
    store = open();
    EXPECT_EQ(store->getInt("IntAsText"), 3);
    EXPECT_NE(log_.errors().back().find("ignored 4 unreadable"), std::string::npos) << log_.errors().back();
}

TEST(OpenStore, CreatesTheFolderAndOpensTheDatabase) {
    TempDir dir;
    CapturedLog log;
    const fs::path folder = dir / "deep/er/stuntline";
    openStore(folder, log.log)->setInt("Coins", 12);
    auto store = openStore(folder, log.log);
    EXPECT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    EXPECT_EQ(store->getInt("Coins"), 12);
    EXPECT_TRUE(fs::is_regular_file(folder / "player.db"));
    EXPECT_TRUE(log.errors().empty());
}

TEST(OpenStore, FallsBackToMemoryWithAnErrorLineWhenNoDatabaseCanBeOpened) {
    TempDir dir;
    test::writeBytes(dir / "file", "a file, not a folder");
    // Works as root too: nothing can be made under a regular file.
    for (const fs::path& folder : {dir / "file", dir / "file" / "sub"}) {
        CapturedLog log;
        auto store = openStore(folder, log.log);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr) << folder;
        ASSERT_FALSE(log.errors().empty()) << folder;
        EXPECT_NE(log.errors().back().find("memory"), std::string::npos) << log.errors().back();
        store->setInt("Coins", 3);
        EXPECT_EQ(store->getInt("Coins"), 3);
    }
    EXPECT_EQ(test::readBytes(dir / "file"), "a file, not a folder");
}

} // namespace
} // namespace stuntline
