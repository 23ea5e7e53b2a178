// Writes the disk refuses: the value stays readable, there is one error line per kind of failure
// (the first failing write always has one), the writes land once the disk takes them again, and
// what is still unsaved at close is named in an error line, never reported as saved. A folder
// that can only be read shows the newest values saved there.

#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;
using test::CapturedLog;
using test::TempDir;

// These tests make writes fail in three ways, a lock held by another connection, a file size limit
// and a folder without write permission, then check what the store reads back, counts as unsaved
// and logs. The limit and the change of user affect a whole process, so those parts run in a
// child, which returns its problems as text; empty text means all checks held. The parent closes
// its own store before the child starts and afterwards opens the folder again, to see what really
// reached the file.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The position of the line does not matter, so other lines in the log do no harm. An empty list
// gives false.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& line : lines)
        if (contains(line, part)) return true;
    return false;
}

// Problems found in a child, one a line.
struct Problems {
    std::string text;
    // A failed EXPECT in a forked child would be recorded only in the child's copy of memory, so
    // problems are gathered as text for the parent to compare.
    void check(bool ok, const std::string& what) {
        if (!ok) text += what + "\n";
    }
};

// In a forked child: a file size limit makes every write that grows a file fail, as a full disk
// does (and works as root, unlike a read-only folder).
class FullDisk {
  public:
    FullDisk() {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write return an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        // Only the soft limit drops to 0. The hard limit stays, because a process without
        // privileges may raise its soft limit up to the hard one but cannot raise a lowered hard
        // limit, and recover() depends on that.
        none.rlim_cur = 0;
        ok = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    void recover() { setrlimit(RLIMIT_FSIZE, &old_); }
    bool ok;

  private:
    rlimit old_{};
};

// Runs in a forked child. Returns what went wrong, empty when all is well.
std::string writeOnAFailingDisk(const fs::path& folder) {
    Problems problems;
    auto check = [&](bool ok, const std::string& what) { problems.check(ok, what); };
    CapturedLog log;
    // Opened while the disk still works, so the limit set next meets the writes and not the
    // opening.
    auto store = SqliteStore::open(folder, log.log);
    if (!store) return "the store did not open";
    FullDisk disk;
    if (!disk.ok) return "setrlimit failed";

    store->setInt("Coins", 42);
    check(store->getInt("Coins") == 42, "the failed write does not read back");
    check(log.errors().size() == 1,
          "the first failed write logged " + std::to_string(log.errors().size()) + " lines");
    check(anyContains(log.errors(), "\"Coins\"") && anyContains(log.errors(), folder.string()),
          "the line names neither key nor file: " + ::testing::PrintToString(log.errors()));
    store->setString("Name", "Bo");
    store->setFloat("Speed", 1.5f);
    store->idle();
    check(log.errors().size() == 1, "more failures logged " + ::testing::PrintToString(log.errors()));
    // Three keys wait: Coins, Name and Speed. Neither the later writes nor idle() may have added
    // an error line, since the failure is of the same kind.
    check(store->unsavedWrites() == 3, "unsaved writes: " + std::to_string(store->unsavedWrites()));

    disk.recover();
    store->idle();
    check(store->unsavedWrites() == 0, "still unsaved after the disk recovered");
    check(anyContains(log.infos(), "saved 3 writes"), "no line about the recovered writes");
    // Closed before the last check, so that lines logged while closing count too. With nothing
    // left unsaved there must be none.
    store.reset();
    check(log.errors().size() == 1, "closing logged more: " + ::testing::PrintToString(log.errors()));
    return problems.text;
}

TEST(StoreWriteFailure, AFailingDiskLogsOnceAndLosesNothingOnceItRecovers) {
    TempDir dir;
    {
        // The block closes this store before the fork, as an SQLite connection must not be carried
        // into a child. It leaves Coins = 1 in the file, so the 42 found later can only come from
        // the recovered write.
        CapturedLog log;
        SqliteStore::open(dir.path(), log.log)->setInt("Coins", 1);
    }
    EXPECT_EQ(test::runInChild([&] { return writeOnAFailingDisk(dir.path()); }), "");

    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 42);
    EXPECT_EQ(store->getFloat("Speed"), 1.5f);
    EXPECT_EQ(store->entries().size(), 3u);
    EXPECT_TRUE(log.errors().empty());
}

// Writes still unsaved when the store closes: one more try, then a line naming what is lost.
struct AtClose {
    const char* name;
    // When false, the limit still holds during the close, so the last try fails like those before
    // it.
    bool diskRecoversBeforeClose;
    friend void PrintTo(const AtClose& c, std::ostream* os) { *os << c.name; }
};

class StoreUnsavedAtClose : public ::testing::TestWithParam<AtClose> {};

INSTANTIATE_TEST_SUITE_P(Disk, StoreUnsavedAtClose,
                         ::testing::Values(AtClose{"StaysFull", false}, AtClose{"RecoversJustBeforeClose", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreUnsavedAtClose, AreSavedOnTheLastTryOrNamedAsLost) {
    TempDir dir;
    const std::string db = (dir / "player.db").string();
    {
        CapturedLog log;
        SqliteStore::open(dir.path(), log.log)->setInt("Coins", 1);
    }
    const bool recovers = GetParam().diskRecoversBeforeClose;
    EXPECT_EQ(test::runInChild([&] {
                  Problems p;
                  CapturedLog log;
                  auto store = SqliteStore::open(dir.path(), log.log);
                  // Spelled out as std::string because every return in a lambda with a deduced
                  // return type must have the same type, here that of p.text.
                  if (!store) return std::string("the store did not open");
                  FullDisk disk;
                  if (!disk.ok) return std::string("setrlimit failed");
                  store->setInt("Coins", 42);
                  store->setString("Name", "Bo");
                  store->idle();
                  // Written after idle(), so Speed has not been through a retry when the store
                  // closes, while Coins and Name have. All three must share the same fate.
                  store->setFloat("Speed", 1.5f);
                  p.check(store->unsavedWrites() == 3, "unsaved: " + std::to_string(store->unsavedWrites()));
                  if (recovers) disk.recover();
                  // The last try and the line about lost writes belong to closing, so the log is
                  // read only after this.
                  store.reset();
                  auto errors = log.errors();
                  if (recovers) {
                      // Just the line for the first failed write: saving everything on the last
                      // try adds no error.
                      p.check(errors.size() == 1, "lines: " + ::testing::PrintToString(errors));
                      p.check(anyContains(log.infos(), "saved 3 writes"), "no line about the saved writes");
                  } else {
                      // The line for the first failed write, then the one naming what is lost.
                      p.check(errors.size() == 2, "lines: " + ::testing::PrintToString(errors));
                      p.check(anyContains(errors, "3 writes could not be saved to " + db +
                                                      " and are lost: \"Coins\", \"Name\", \"Speed\""),
                              "no line naming the lost writes: " + ::testing::PrintToString(errors));
                      p.check(!anyContains(log.infos(), "saved"), "reported as saved: " +
                                                                      ::testing::PrintToString(log.infos()));
                  }
                  return p.text;
              }),
              "");

    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    // The file agrees with the log: all three writes landed, or only the earlier Coins = 1 is
    // there.
    EXPECT_EQ(store->getInt("Coins"), recovers ? 42 : 1);
    EXPECT_EQ(store->entries().size(), recovers ? 3u : 1u);
    EXPECT_TRUE(log.errors().empty());
}

// A folder the player may only read. As root (CI) the case runs as the user nobody, for whom
// root's folder is read-only; otherwise the folder and its files are made read-only.
struct ReadOnlyCase {
    const char* name;
    // After Coins = 5 was saved and the store closed: what a killed game left on top.
    std::function<void(const fs::path& db)> leave;
    // What a read-only open must show: 5 from the database file alone, or 9 when the newest value
    // is still in the log.
    int32_t coins;
    friend void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"SavedAndClosed", [](const fs::path&) {}, 5},
    {"KilledWithItsLog",
     [](const fs::path& db) {
         // The 9 exists only in the -wal while the database file still says 5, so a store that
         // passed over the log would show 5.
         ASSERT_TRUE(test::writeWithoutCheckpoint(db, "UPDATE prefs SET value = 9 WHERE key = 'Coins'"));
     },
     9},
    {"KilledWithItsLogAndNoShm",
     [](const fs::path& db) {
         ASSERT_TRUE(test::writeWithoutCheckpoint(db, "UPDATE prefs SET value = 9 WHERE key = 'Coins'"));
         // The -shm file is the index readers use to find pages in the log. It cannot be created
         // anew in a folder without write permission, yet the 9 must still be found.
         fs::remove(db.string() + "-shm");
     },
     9},
};

class StoreReadOnlyFolder : public ::testing::TestWithParam<ReadOnlyCase> {};

INSTANTIATE_TEST_SUITE_P(Folders, StoreReadOnlyFolder, ::testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreReadOnlyFolder, ShowsTheNewestSavedValuesAndKeepsChangesInMemory) {
    const bool root = geteuid() == 0;
    // Somewhere nobody can reach.
    TempDir dir(root ? fs::path("/tmp") : fs::temp_directory_path());
    const fs::path db = dir / "player.db";
    {
        CapturedLog log;
        SqliteStore::open(dir.path(), log.log)->setInt("Coins", 5);
    }
    GetParam().leave(db);
    // A failed ASSERT in leave returns only from that lambda, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    for (auto& e : fs::directory_iterator(dir.path()))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The execute bits stay, since without them no file in the folder could be opened by name.
    // Without the write bits no file can be created there, a -wal or -shm included.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const int32_t coins = GetParam().coins;
    EXPECT_EQ(test::runInChild(
                  [&] {
                      Problems p;
                      CapturedLog log;
                      auto store = SqliteStore::open(dir.path(), log.log);
                      if (!store) return "the store did not open: " + ::testing::PrintToString(log.errors());
                      p.check(store->getInt("Coins") == coins, "Coins " + std::to_string(store->getInt("Coins")));
                      auto errors = log.errors();
                      // The size is checked first, so errors[0] is read only when it exists. The
                      // line has to say that the file can only be read, and must not speak of a
                      // missing file, even in the case where the -shm is gone.
                      p.check(errors.size() == 1 && contains(errors[0], db.string() + " can only be read") &&
                                  !contains(errors[0], "No such file"),
                              "lines at open: " + ::testing::PrintToString(errors));
                      store->setInt("Coins", 6);
                      store->idle();
                      p.check(store->getInt("Coins") == 6, "the change does not read back");
                      // The line at open already told of the read-only file, so the refused write
                      // adds none until the store closes.
                      p.check(log.errors().size() == 1, "more lines: " + ::testing::PrintToString(log.errors()));
                      store.reset();
                      p.check(log.errors().size() == 2 &&
                                  contains(log.errors()[1], "1 write could not be saved to " + db.string() +
                                                                " and is lost: \"Coins\""),
                              "at close: " + ::testing::PrintToString(log.errors()));
                      return p.text;
                  },
                  /*asNobody=*/true),
              "");

    // Nothing was changed there: the values are as the killed game left them.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    // Adds the write bit and leaves the others as they are, so the last open is an ordinary one
    // that may write.
    for (auto& e : fs::directory_iterator(dir.path()))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    // The value from before the child ran, 5 or 9; the 6 set there stayed in its memory.
    EXPECT_EQ(store->getInt("Coins"), coins);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

} // namespace
} // namespace stuntline
