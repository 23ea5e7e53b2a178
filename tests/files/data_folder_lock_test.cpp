// One launch per data folder: a second holder is turned away while the first lives, the folder is
// free again once the first ends (killed included), and a lock file that is not a plain file is
// refused without being followed or waited on.

#include "platform/files/data_folder_lock.h"

#include "support/scratch_folder_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;
using State = DataFolderLock::State;

// Each case works in the fixture's own `dir`, and the cases look only at what `take` returns and
// what is left on disk. The lock lives as long as the returned object, so scopes and temporaries
// decide when a folder is free.
class DataFolderLockTest : public testing::ScratchFolderTest {
protected:
    DataFolderLockTest() : ScratchFolderTest("folder-lock") {}
};

// Both holders sit in one process, so a lock the system grants per process, as fcntl record locks
// are, would let the second in and fail here.
TEST_F(DataFolderLockTest, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
    const fs::path folder = dir / "player"; // made by the lock
    {
        DataFolderLock first = DataFolderLock::take(folder);
        ASSERT_EQ(first.state(), State::Held) << first.reason();
        EXPECT_TRUE(fs::is_regular_file(folder / DataFolderLock::kFileName));
        DataFolderLock second = DataFolderLock::take(folder);
        EXPECT_EQ(second.state(), State::InUse);
        EXPECT_FALSE(second.reason().empty());
        // Another folder is another matter.
        EXPECT_EQ(DataFolderLock::take(dir / "other").state(), State::Held);
    }
    // Both objects are gone at the brace above, so this take succeeds only if ending the first one
    // released the folder.
    EXPECT_EQ(DataFolderLock::take(folder).state(), State::Held);
}

// The child reports through the pipe once it has tried the lock, so the parent never tests the
// folder too early.
TEST_F(DataFolderLockTest, AKilledHolderLeavesTheFolderFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock held = DataFolderLock::take(dir);
        char state = held.state() == State::Held ? 'h' : 'x';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    // With the parent's write end closed, a child that dies before reporting gives end of file
    // here and not an endless wait.
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(state, 'h');
    EXPECT_EQ(DataFolderLock::take(dir).state(), State::InUse);
    ::kill(child, SIGKILL);
    int status = 0;
    // `kill` only sends the signal. Waiting for the child makes sure its descriptors are closed
    // before the folder is tried again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(DataFolderLock::take(dir).state(), State::Held);
}

TEST_F(DataFolderLockTest, ALockFileThatIsNotAPlainFileIsRefusedAndLeftAlone) {
    const fs::path lock = dir / DataFolderLock::kFileName;
    const fs::path target = dir / "elsewhere";
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* reason;
    };
    const Case cases[] = {
        {"a symlink to a file", [&] { std::ofstream(target) << "kept"; fs::create_symlink(target, lock); }, "a symlink"},
        {"a dangling symlink", [&] { fs::create_symlink(target, lock); }, "a symlink"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(lock); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `fs::remove` takes away a link itself and not what it points at, and a missing name is
        // no error, so each plant starts from an empty place.
        fs::remove(lock);
        fs::remove(target);
        c.plant();
        DataFolderLock taken = DataFolderLock::take(dir);
        EXPECT_EQ(taken.state(), State::Refused);
        EXPECT_EQ(taken.reason(), c.reason);
        EXPECT_EQ(taken.file(), lock);
        // Nothing made or changed through the link.
        if (fs::is_symlink(lock)) {
            // For the dangling link `elsewhere` must still be missing: creating the lock file
            // through the link would have made it.
            EXPECT_EQ(fs::exists(target), std::string(c.what) == "a symlink to a file");
        }
    }
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeWrittenIsPlayedUnguarded) {
    // Permissions do not bind root: as root the case runs as the user "nobody", in a child.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // Root keeps 0755, where nobody counts as "others" and may not write. Any other user owns the
    // folder, so the owner's write bit goes too.
    if (::geteuid() != 0) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups go before the user: after `setuid` the process no longer has the right to change
        // them.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        DataFolderLock taken = DataFolderLock::take(dir);
        ::_exit(taken.state() == State::Unguarded ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not unguarded, 3: cannot drop to nobody";
    EXPECT_FALSE(fs::exists(dir / DataFolderLock::kFileName));
}

} // namespace
} // namespace stuntline
