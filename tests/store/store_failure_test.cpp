// Writes the disk refuses: the value stays readable, there is one error line per kind of failure
// (the first failing write always has one), and the writes land once the disk takes them again.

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

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& line : lines)
        if (contains(line, part)) return true;
    return false;
}

TEST(StoreWriteFailure, ALockedDatabaseKeepsTheValuesAndSavesThemInIdle) {
    TempDir dir;
    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    store->setInt("Coins", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "player.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("Coins", 2);
    store->setString("Name", "Ann");
    store->idle();
    EXPECT_EQ(store->getInt("Coins"), 2);
    EXPECT_EQ(store->unsavedWrites(), 2u);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(contains(log.errors()[0], "\"Coins\"")) << log.errors()[0];
    EXPECT_TRUE(contains(log.errors()[0], (dir / "player.db").string())) << log.errors()[0];

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->idle();
    EXPECT_EQ(store->unsavedWrites(), 0u);
    EXPECT_TRUE(anyContains(log.infos(), "saved 2 writes")) << ::testing::PrintToString(log.infos());

    store.reset();
    store = SqliteStore::open(dir.path(), log.log);
    EXPECT_EQ(store->getInt("Coins"), 2);
    EXPECT_EQ(store->entries().size(), 2u);
    EXPECT_EQ(log.errors().size(), 1u);
}

// Runs in a forked child, whose file size limit makes every write fail with an I/O error (which
// also works as root, unlike a read-only folder). Returns what went wrong, empty when all is well.
std::string writeOnAFailingDisk(const fs::path& folder) {
    std::string problems;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    std::signal(SIGXFSZ, SIG_IGN);
    CapturedLog log;
    auto store = SqliteStore::open(folder, log.log);
    if (!store) return "the store did not open";
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit none = old;
    none.rlim_cur = 0;
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) return "setrlimit failed";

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
    check(store->unsavedWrites() == 3, "unsaved writes: " + std::to_string(store->unsavedWrites()));

    setrlimit(RLIMIT_FSIZE, &old);
    store->idle();
    check(store->unsavedWrites() == 0, "still unsaved after the disk recovered");
    check(anyContains(log.infos(), "saved 3 writes"), "no line about the recovered writes");
    store.reset();
    check(log.errors().size() == 1, "closing logged more: " + ::testing::PrintToString(log.errors()));
    return problems;
}

TEST(StoreWriteFailure, AFailingDiskLogsOnceAndLosesNothingOnceItRecovers) {
    TempDir dir;
    {
        CapturedLog log;
        SqliteStore::open(dir.path(), log.log)->setInt("Coins", 1);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string report = writeOnAFailingDisk(dir.path());
        (void)!write(fds[1], report.data(), report.size());
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(report, "");

    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 42);
    EXPECT_EQ(store->getFloat("Speed"), 1.5f);
    EXPECT_EQ(store->entries().size(), 3u);
    EXPECT_TRUE(log.errors().empty());
}

TEST(StoreReadOnlyFolder, LoadsWhatIsSavedAndKeepsChangesInMemory) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the failing-disk test covers writes";
    TempDir dir;
    {
        CapturedLog log;
        SqliteStore::open(dir.path(), log.log)->setInt("Coins", 5);
    }
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    CapturedLog log;
    auto store = SqliteStore::open(dir.path(), log.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 5);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(contains(log.errors()[0], (dir / "player.db").string())) << log.errors()[0];

    store->setInt("Coins", 6);
    store->idle();
    EXPECT_EQ(store->getInt("Coins"), 6);
    EXPECT_EQ(log.errors().size(), 1u);
}

} // namespace
} // namespace stuntline
