// A database file that cannot be read, is not whole, or is not ours is moved aside (with its log)
// with an error line naming both paths, and play goes on with a fresh database; the damaged files
// are kept as they were.

#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;
using test::CapturedLog;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

std::string garbage(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = char(rng());
    return out;
}

// A real database of several pages, checkpointed and closed, so everything is in the main file.
void makeDatabase(const fs::path& folder) {
    CapturedLog log;
    auto store = SqliteStore::open(folder, log.log);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 300; ++i)
        store->setString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
}

void resize(const fs::path& file, size_t size) {
    fs::resize_file(file, size);
}

fs::path walOf(const fs::path& db) {
    return db.string() + "-wal";
}

// The -wal of another database, with its table "other", left beside `db`.
void foreignLog(const fs::path& folder, const fs::path& db) {
    const fs::path other = folder / "other.db";
    ASSERT_TRUE(test::writeWithoutCheckpoint(other, "CREATE TABLE other(a); INSERT INTO other VALUES (1)"));
    fs::rename(walOf(other), walOf(db));
    fs::remove(other);
    fs::remove(other.string() + "-shm");
}

// Our own database whose latest writes are still in its -wal, as a killed game leaves it.
void databaseWithItsLog(const fs::path& folder, const fs::path& db) {
    makeDatabase(folder);
    ASSERT_TRUE(test::writeWithoutCheckpoint(db, "INSERT OR REPLACE INTO prefs VALUES ('Coins', 0, 1234)"));
}

// The files moved aside: the databases, or with a suffix ("-wal") their logs.
std::vector<fs::path> asideFiles(const fs::path& folder, std::string_view suffix = "") {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (!name.starts_with("player.db.damaged-")) continue;
        bool isLog = name.ends_with("-wal") || name.ends_with("-shm");
        if (suffix.empty() ? !isLog : name.ends_with(suffix)) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& db)> make;
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

const Damage kDamages[] = {
    {"Garbage", [](auto&, auto& db) { writeBytes(db, garbage(8192, 1)); }},
    {"TextFile", [](auto&, auto& db) { writeBytes(db, "Coins=12\nName=Ann\n"); }},
    {"TruncatedDatabase",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         resize(db, fs::file_size(db) / 2);
     }},
    {"OnlyTheHeaderLeft",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         resize(db, 100);
     }},
    {"OverwrittenPage",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         std::string bytes = readBytes(db);
         ASSERT_GT(bytes.size(), 4u * 4096);
         bytes.replace(3 * 4096, 4096, garbage(4096, 2));
         writeBytes(db, bytes);
     }},
    {"DatabaseOfAnotherShape",
     [](auto&, auto& db) {
         sqlite3* conn = nullptr;
         ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(conn, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES (1, 2)", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(conn);
     }},
    {"GarbageWithItsWal",
     [](auto&, auto& db) {
         writeBytes(db, garbage(4096, 3));
         writeBytes(walOf(db), garbage(10000, 4));
     }},
    {"Directory",
     [](auto&, auto& db) {
         fs::create_directory(db);
         writeBytes(db / "inside", "x");
     }},
    {"Fifo", [](auto&, auto& db) { ASSERT_EQ(mkfifo(db.c_str(), 0644), 0); }},
    // Valid databases that are not ours.
    {"DatabaseWithoutPrefs",
     [](auto&, auto& db) {
         sqlite3* conn = nullptr;
         ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(conn, "CREATE TABLE other(a); INSERT INTO other VALUES (1)", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(conn);
     }},
    {"WalOfAnotherDatabase",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         foreignLog(folder, db);
     }},
    {"WalOfAnotherDatabaseWithoutItsFile", [](auto& folder, auto& db) { foreignLog(folder, db); }},
    // Not whole, though SQLite reads it: the missing bytes would read as zeros.
    {"CutShortByThreeBytes",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         resize(db, fs::file_size(db) - 3);
     }},
    {"CutShortByAPage",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         resize(db, fs::file_size(db) - 4096);
     }},
    {"LongerThanItsHeaderSays",
     [](auto& folder, auto& db) {
         makeDatabase(folder);
         resize(db, fs::file_size(db) + 4096);
     }},
    {"CutShortBesideItsWal",
     [](auto& folder, auto& db) {
         databaseWithItsLog(folder, db);
         resize(db, fs::file_size(db) - 5);
     }},
    {"OneByte", [](auto&, auto& db) { writeBytes(db, std::string(1, '\0')); }},
    {"FiftyBytes", [](auto&, auto& db) { writeBytes(db, garbage(50, 6)); }},
    // SQLite would delete the log without a word.
    {"EmptyFileBesideItsWal",
     [](auto& folder, auto& db) {
         databaseWithItsLog(folder, db);
         resize(db, 0);
     }},
    {"WalWithoutItsFile",
     [](auto& folder, auto& db) {
         databaseWithItsLog(folder, db);
         fs::remove(db);
     }},
};

class StoreDamage : public ::testing::TestWithParam<Damage> {};

INSTANTIATE_TEST_SUITE_P(Files, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreDamage, IsMovedAsideWithAnErrorLineAndPlayGoesOnFresh) {
    TempDir dir;
    const fs::path db = dir / "player.db";
    GetParam().make(dir.path(), db);
    if (HasFatalFailure()) return;
    const bool hadFile = fs::exists(db);
    const bool isFile = fs::is_regular_file(db);
    const std::string before = isFile ? readBytes(db) : "";
    const bool hadWal = fs::exists(walOf(db));
    const std::string walBefore = hadWal ? readBytes(walOf(db)) : "";

    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);

    ASSERT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.errors());
    const std::string line = log.errors()[0];
    EXPECT_NE(line.find(db.string() + " "), std::string::npos) << line;
    auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), hadFile ? 1u : 0u);
    if (hadFile) {
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
        // Compared as a whole: a byte-wise report of a database file helps nobody.
        if (isFile)
            EXPECT_TRUE(readBytes(aside[0]) == before) << "the damaged file was changed";
        else if (fs::is_directory(aside[0]))
            EXPECT_TRUE(fs::exists(aside[0] / "inside"));
        else
            EXPECT_TRUE(fs::is_fifo(aside[0]));
    }
    if (hadWal) {
        auto wal = asideFiles(dir.path(), "-wal");
        ASSERT_EQ(wal.size(), 1u);
        EXPECT_TRUE(readBytes(wal[0]) == walBefore) << "its WAL was changed";
        if (!hadFile) {
            EXPECT_NE(line.find(wal[0].string()), std::string::npos) << line;
        }
    }

    EXPECT_TRUE(store->entries().empty());
    store->setInt("Coins", 7);
    store.reset();
    CapturedLog again;
    store = SqliteStore::open(dir.path(), again.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 7);
    EXPECT_EQ(store->entries().size(), 1u);
    EXPECT_TRUE(again.errors().empty());
    EXPECT_EQ(asideFiles(dir.path()).size(), hadFile ? 1u : 0u);
}

TEST(StoreDamageAgain, ASecondDamagedFileDoesNotReplaceTheFirst) {
    TempDir dir;
    const fs::path db = dir / "player.db";
    CapturedLog log;
    for (unsigned seed : {10u, 11u}) {
        writeBytes(db, garbage(4096, seed));
        ASSERT_NE(SqliteStore::open(dir.path(), log.log), nullptr);
    }
    auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> kept = {readBytes(aside[0]), readBytes(aside[1])};
    EXPECT_TRUE(kept == (std::set<std::string>{garbage(4096, 10), garbage(4096, 11)}));
    EXPECT_EQ(log.errors().size(), 2u);
}

// Files that hold nothing to keep are not damage: nothing is moved and nothing is lost.
TEST(StoreDamageNot, AnEmptyFileOrAGarbageWalIsNoDamage) {
    TempDir dir;
    const fs::path db = dir / "player.db";
    CapturedLog log;
    // What a first launch killed before its first write leaves: started afresh, with a line.
    writeBytes(db, "");
    SqliteStore::open(dir.path(), log.log)->setInt("Coins", 5);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    ASSERT_EQ(log.infos().size(), 1u);
    EXPECT_NE(log.infos()[0].find(db.string() + " is empty"), std::string::npos) << log.infos()[0];
    writeBytes(walOf(db), garbage(9000, 5));
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 5);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

// The newest writes of a killed game are in its log: they are read, not taken for damage.
TEST(StoreDamageNot, ALogLeftByAKilledGameIsReadBack) {
    TempDir dir;
    databaseWithItsLog(dir.path(), dir / "player.db");
    if (HasFatalFailure()) return;
    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 1234);
    EXPECT_EQ(store->entries().size(), 301u);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

// Another player's log, of the game's own table, copied beside this player's database. SQLite
// replays any log whose own header and frames agree, so the other's values would be taken in
// silence: the log is moved aside with an error line and this player's values are kept.
TEST(StoreForeignLog, AnotherPlayersLogIsMovedAsideAndThisPlayersValuesKept) {
    struct Case {
        const char* what;
        // Writes of the other player's launch after its first ones, before its log is copied.
        std::function<void(SqliteStore&)> more;
    };
    const Case cases[] = {
        {"copied while the other launch runs", [](SqliteStore&) {}},
        {"copied after the other's log started over",
         [](SqliteStore& other) {
             other.waitForCheckpoints();
             other.setInt("Coins", 777);
             // Not copied while the worker rewrites the log's head for the write above: a torn
             // copy is one SQLite ignores, and then there is nothing to move aside.
             other.waitForCheckpoints();
         }},
        {"copied amid writes, some going on with a log, some starting one over",
         [](SqliteStore& other) {
             for (int i = 0; i < 40; ++i) other.setInt("Coins", 1000 + i);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir mine, theirs;
        {
            CapturedLog log;
            auto store = SqliteStore::open(mine.path(), log.log);
            ASSERT_NE(store, nullptr);
            store->setInt("Coins", 100);
            store->setInt("LevelsUnlocked", 2);
        }
        ASSERT_FALSE(fs::exists(walOf(mine / "player.db")));
        CapturedLog otherLog;
        auto other = SqliteStore::open(theirs.path(), otherLog.log, {.checkpointPages = 1});
        ASSERT_NE(other, nullptr);
        other->setInt("Coins", 999);
        other->setInt("Vehicle3", 1);
        c.more(*other);
        ASSERT_TRUE(fs::exists(walOf(theirs / "player.db")));
        fs::copy_file(walOf(theirs / "player.db"), walOf(mine / "player.db"));
        const std::string copied = readBytes(walOf(mine / "player.db"));

        CapturedLog log;
        auto store = SqliteStore::open(mine.path(), log.log);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("Coins"), 100);
        EXPECT_EQ(store->getInt("LevelsUnlocked"), 2);
        EXPECT_FALSE(store->hasKey("Vehicle3"));
        auto aside = asideFiles(mine.path(), "-wal");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readBytes(aside[0]) == copied) << "the log was changed";
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("belongs to another database"), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find(aside[0].string()), std::string::npos) << log.errors()[0];
        // Play goes on in this player's database.
        store->setInt("Coins", 150);
        store.reset();
        CapturedLog again;
        store = SqliteStore::open(mine.path(), again.log);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("Coins"), 150);
        EXPECT_TRUE(again.errors().empty()) << again.errors().front();
    }
}

// The store's own log, left by a launch killed at any point after its writes, is still read back.
TEST(StoreForeignLog, OurOwnLogLeftByAKilledLaunchIsReadBack) {
    TempDir dir;
    {
        CapturedLog log;
        auto store = SqliteStore::open(dir.path(), log.log);
        ASSERT_NE(store, nullptr);
        store->setInt("Coins", 100);
    }
    for (bool afterCheckpoint : {false, true}) {
        SCOPED_TRACE(afterCheckpoint ? "after a checkpoint" : "before any checkpoint");
        std::string problems = test::runInChild([&] {
            CapturedLog log;
            // Killed: never closed, so its log stays as the writes left it.
            SqliteStore* store = SqliteStore::open(dir.path(), log.log, {.checkpointPages = 1}).release();
            if (!store) return std::string("cannot open");
            store->setInt("Coins", 200);
            if (afterCheckpoint) store->waitForCheckpoints();
            store->setInt("Coins", afterCheckpoint ? 300 : 250);
            return std::string();
        });
        ASSERT_EQ(problems, "");
        ASSERT_TRUE(fs::exists(walOf(dir / "player.db")));
        CapturedLog log;
        auto store = SqliteStore::open(dir.path(), log.log);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("Coins"), afterCheckpoint ? 300 : 250);
        EXPECT_TRUE(log.errors().empty()) << log.errors().front();
        EXPECT_TRUE(asideFiles(dir.path()).empty());
        EXPECT_TRUE(asideFiles(dir.path(), "-wal").empty());
    }
}

} // namespace
} // namespace stuntline
