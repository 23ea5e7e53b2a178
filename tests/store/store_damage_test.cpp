// A database file that cannot be read is moved aside with an error line naming both paths, and
// play goes on with a fresh database; the damaged file is kept as it was.

#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sqlite3.h>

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
         writeBytes(fs::path(db.string() + "-wal"), garbage(10000, 4));
     }},
    {"Directory",
     [](auto&, auto& db) {
         fs::create_directory(db);
         writeBytes(db / "inside", "x");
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
    const bool isFile = fs::is_regular_file(db);
    const std::string before = isFile ? readBytes(db) : "";
    const bool hadWal = fs::exists(db.string() + "-wal");
    const std::string walBefore = hadWal ? readBytes(db.string() + "-wal") : "";

    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);

    auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(log.errors().size(), 1u);
    const std::string line = log.errors()[0];
    EXPECT_NE(line.find(db.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
    // Compared as a whole: a byte-wise report of a database file helps nobody.
    if (isFile)
        EXPECT_TRUE(readBytes(aside[0]) == before) << "the damaged file was changed";
    else
        EXPECT_TRUE(fs::exists(aside[0] / "inside"));
    if (hadWal) {
        auto wal = asideFiles(dir.path(), "-wal");
        ASSERT_EQ(wal.size(), 1u);
        EXPECT_TRUE(readBytes(wal[0]) == walBefore) << "its WAL was changed";
    }

    EXPECT_TRUE(store->entries().empty());
    store->setInt("Coins", 7);
    store.reset();
    CapturedLog again;
    store = SqliteStore::open(dir.path(), again.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 7);
    EXPECT_TRUE(again.errors().empty());
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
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

// Files SQLite reads without complaint are not damage: nothing is moved and nothing is lost.
TEST(StoreDamageNot, AnEmptyFileOrAGarbageWalIsNoDamage) {
    TempDir dir;
    const fs::path db = dir / "player.db";
    CapturedLog log;
    writeBytes(db, "");
    SqliteStore::open(dir.path(), log.log)->setInt("Coins", 5);
    writeBytes(fs::path(db.string() + "-wal"), garbage(9000, 5));
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 5);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

} // namespace
} // namespace stuntline
