// writeFileAtomically: a file is whole or untouched, links planted in the folder are never written
// through, and every failing step says why and leaves no temporary behind.

#include "platform/files/atomic_file.h"
#include "platform/core/main_thread_queue.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"

#include "support/scratch_folder_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Names in the folder besides the ones a case made itself: a temporary left behind shows here.
std::vector<std::string> strays(const fs::path& dir, const std::vector<std::string>& expected) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) found.push_back(name);
    }
    return found;
}

class AtomicFileTest : public testing::ScratchFolderTest {
protected:
    AtomicFileTest() : ScratchFolderTest("atomic-file") {}
};

TEST_F(AtomicFileTest, WritesOrReplacesTheWholeFileAndNeverWritesThroughALink) {
    const fs::path target = dir / "save.bin";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "first", &error)) << error;
    EXPECT_EQ(bytesOf(target), "first");
    const std::string big(3u << 20, 'x');
    ASSERT_TRUE(writeFileAtomically(target, big, &error)) << error;
    EXPECT_EQ(bytesOf(target), big);
    ASSERT_TRUE(writeFileAtomically(target, "", &error)) << error;
    EXPECT_EQ(fs::file_size(target), 0u);

    // A link planted at the target is replaced by the file; what it pointed at is untouched.
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    const fs::path linked = dir / "linked.bin";
    fs::create_symlink(victim, linked);
    ASSERT_TRUE(writeFileAtomically(linked, "new", &error)) << error;
    EXPECT_EQ(bytesOf(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(bytesOf(linked), "new");

    // Links at every name a temporary could take (the old fixed one, and a dangling one) are
    // passed by, never followed.
    for (const char* planted : {"save.bin.part", "save.bin.tmp", ".save.bin.tmp"})
        fs::create_symlink(victim, dir / planted);
    fs::create_symlink(dir / "nowhere" / "file", dir / "dangling");
    ASSERT_TRUE(writeFileAtomically(target, "again", &error)) << error;
    EXPECT_EQ(bytesOf(victim), "keep me");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(strays(dir, {"save.bin", "victim.txt", "linked.bin", "save.bin.part", "save.bin.tmp",
                           ".save.bin.tmp", "dangling"}),
              std::vector<std::string>{});
}

// A failing step in a child process of its own, so limits and privileges stay there. The child
// writes `bytes` over a target that holds "old" and exits 0 when the call failed as it must:
// false, a reason naming the target, the old content kept, no temporary left.
struct FailingCase {
    const char* what;
    std::function<void(const fs::path& dir)> arrange; // in the child, before the write
    size_t bytes;
};

TEST_F(AtomicFileTest, EveryFailingStepGivesFalseWithTheReasonAndLeavesNoTemporary) {
    const FailingCase cases[] = {
        {"a full disk (a 64 KiB filesystem)",
         [](const fs::path& d) {
             // Its own mount namespace, so the small filesystem is gone with the child. Where
             // mounts are not allowed, a file-size limit fails the write the same way.
             bool mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                            ::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=64k") == 0;
             if (!mounted) {
                 std::signal(SIGXFSZ, SIG_IGN);
                 rlimit limit{64u << 10, 64u << 10};
                 ::setrlimit(RLIMIT_FSIZE, &limit);
             }
             std::ofstream(d / "target") << "old";
         },
         1u << 20},
        {"a folder it may not write in",
         [](const fs::path& d) {
             std::ofstream(d / "target") << "old";
             ::chmod(d.c_str(), 0555);
             // Root writes anywhere: drop to nobody for this one.
             if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
         },
         100},
    };
    for (const FailingCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path d = dir / "case";
        fs::remove_all(d);
        fs::create_directories(d);
        fs::permissions(d, fs::perms::all); // nobody must reach it in the second case
        fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            c.arrange(d);
            std::string error;
            bool ok = writeFileAtomically(d / "target", std::string(c.bytes, 'z'), &error);
            std::ifstream in(d / "target");
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            int files = 0;
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(d)) ++files;
            if (ok) std::_Exit(10);
            if (error.find((d / "target").string()) == std::string::npos) std::_Exit(11);
            if (old != "old") std::_Exit(12);
            if (files != 1) std::_Exit(13);
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10: reported success, 11: no reason, 12: old file changed, "
                                             "13: a temporary left, 3: could not drop root";
    }
}

TEST_F(AtomicFileTest, TargetsThatAreNotFilesAreRefusedAndKept) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_directories(dir / "folder");
    struct Case {
        const char* what;
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {"a device", "/dev/full", "not a regular file"},
        {"a FIFO", dir / "pipe", "not a regular file"},
        {"a directory", dir / "folder", "is a directory"},
        {"a missing folder", dir / "missing" / "file", "No such file or directory"},
        {"no name", dir / "", "not a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(writeFileAtomically(c.target, "bytes", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(strays(dir, {"pipe", "folder"}), std::vector<std::string>{});
}

TEST_F(AtomicFileTest, TheDataFolderWritesThroughItAndReadsAsOutsideInput) {
    Log log;
    std::vector<std::string> lines;
    log.addSink([&](const LogLine& line) { lines.push_back(line.text); });
    DataFolder folder(dir / "data", log);
    ASSERT_TRUE(folder.write("promo.json", "{}"));
    EXPECT_EQ(bytesOf(dir / "data" / "promo.json"), "{}");
    ASSERT_EQ(::mkfifo((dir / "data" / "fifo.json").c_str(), 0644), 0);
    EXPECT_FALSE(folder.write("fifo.json", "{}"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("fifo.json: not a regular file"), std::string::npos) << lines[0];
    EXPECT_EQ(strays(dir / "data", {"promo.json", "fifo.json"}), std::vector<std::string>{});

    // Reading back: the bytes, nothing for a missing name, and a FIFO refused without waiting.
    EXPECT_EQ(folder.read("promo.json"), std::optional<std::string>("{}"));
    EXPECT_EQ(folder.read("missing.json"), std::nullopt);
    EXPECT_EQ(lines.size(), 1u) << "a missing file is no error";
    EXPECT_EQ(folder.read("fifo.json"), std::nullopt);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("fifo.json: not a regular file"), std::string::npos) << lines[1];
}

TEST_F(AtomicFileTest, ABackgroundWriteGivesTheSameFileAndItsReasonInsteadOfALine) {
    Log log;
    std::vector<std::string> lines;
    log.addSink([&](const LogLine& line) { lines.push_back(line.text); });
    DataFolder folder(dir / "data", log);
    ASSERT_TRUE(folder.ensureExists());
    ASSERT_EQ(::mkfifo((dir / "data" / "fifo.png").c_str(), 0644), 0);
    MainThreadQueue queue; // headless arrival: the drain waits for the writes due at it
    auto owner = std::make_shared<char>(0);
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "on the worker" : "in the caller's frame");
        folder.setBackgroundWrites(background);
        std::vector<std::string> results;
        auto keep = [&](const std::string& failure) { results.push_back(failure); };
        folder.writeInBackground("icon.png", std::string("\x89PNG\0bytes", 10), queue, owner, keep);
        folder.writeInBackground("fifo.png", "x", queue, owner, keep);
        folder.writeInBackground("../outside.png", "x", queue, owner, keep);
        EXPECT_TRUE(results.empty()) << "the results come through the queue";
        queue.drain();
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[0], "");
        EXPECT_EQ(bytesOf(dir / "data" / "icon.png"), std::string("\x89PNG\0bytes", 10));
        EXPECT_NE(results[1].find("not a regular file"), std::string::npos) << results[1];
        EXPECT_NE(results[2].find("refused file name"), std::string::npos) << results[2];
        EXPECT_FALSE(fs::exists(dir / "outside.png"));
    }
    EXPECT_TRUE(lines.empty()) << "the caller writes the line";
    EXPECT_EQ(strays(dir / "data", {"icon.png", "fifo.png"}), std::vector<std::string>{});
}

// Background writes land in the order asked: a burst to one name ends with the last bytes, and
// each result comes back in turn, whichever arrival the queue uses.
TEST_F(AtomicFileTest, BackgroundWritesLandInTheOrderAsked) {
    Log log;
    DataFolder folder(dir / "data", log);
    folder.setBackgroundWrites(true);
    auto owner = std::make_shared<char>(0);
    for (auto arrival : {MainThreadQueue::Arrival::Waited, MainThreadQueue::Arrival::WhenReady}) {
        MainThreadQueue queue;
        queue.setArrival(arrival);
        std::vector<int> landed;
        constexpr int kWrites = 40;
        for (int i = 0; i < kWrites; ++i)
            folder.writeInBackground("same.json", "v" + std::to_string(i), queue, owner,
                                     [&, i](const std::string& failure) {
                                         EXPECT_EQ(failure, "");
                                         landed.push_back(i);
                                     });
        for (int tries = 0; tries < 2000 && landed.size() < size_t(kWrites); ++tries) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(landed.size(), size_t(kWrites));
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(landed[size_t(i)], i);
        EXPECT_EQ(bytesOf(dir / "data" / "same.json"), "v" + std::to_string(kWrites - 1));
    }
    EXPECT_EQ(strays(dir / "data", {"same.json"}), std::vector<std::string>{});
}

// What a write killed before its rename leaves is removed at the next launch: only names of the
// writer's exact shape, only regular files, never through a link, never inside a subfolder.
TEST_F(AtomicFileTest, TemporariesLeftByKilledWritesAreRemovedAndNothingElse) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".Brenlow_MoreApps.json.tmp-0123456789ab", true},
        {".font_atlas.cache.tmp-ffffffffffff", true},
        {".MoreAppIcon_0.png.tmp-000000000000", true},
        {".x.tmp-0123456789a", false},   // one digit short
        {".x.tmp-0123456789abc", false}, // one too many
        {".x.tmp-0123456789aB", false},  // the writer's digits are lower case
        {".x.tmp-01234567890g", false},
        {"x.tmp-0123456789ab", false},   // no leading dot
        {"..tmp-0123456789ab", false},   // no target name
        {".x.tmp-0123456789ab.png", false},
        {".x.TMP-0123456789ab", false},
        {"player.db", false},
    };
    for (const Case& c : cases) std::ofstream(dir / c.name) << "left";
    // A link of that shape is not ours to follow or remove; neither is a folder or what is in one.
    std::ofstream(dir / "kept.txt") << "kept";
    fs::create_symlink(dir / "kept.txt", dir / ".link.tmp-0123456789ab");
    fs::create_directory(dir / ".dir.tmp-0123456789ab");
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "sub" / ".a.tmp-0123456789ab") << "left";

    LeftTemporaries left = removeLeftTemporaries(dir);
    std::sort(left.removed.begin(), left.removed.end());
    EXPECT_EQ(left.removed, (std::vector<std::string>{".Brenlow_MoreApps.json.tmp-0123456789ab",
                                                      ".MoreAppIcon_0.png.tmp-000000000000",
                                                      ".font_atlas.cache.tmp-ffffffffffff"}));
    EXPECT_TRUE(left.failed.empty());
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_symlink(dir / ".link.tmp-0123456789ab"));
    EXPECT_EQ(bytesOf(dir / "kept.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(dir / ".dir.tmp-0123456789ab"));
    EXPECT_TRUE(fs::exists(dir / "sub" / ".a.tmp-0123456789ab"));

    // The data folder says how many went, once; a second pass finds none and says nothing.
    std::ofstream(dir / ".promo.json.tmp-abcdefabcdef") << "left";
    Log log;
    std::vector<std::string> lines;
    log.addSink([&](const LogLine& line) { lines.push_back(line.text); });
    DataFolder folder(dir, log);
    folder.removeLeftTemporaries();
    folder.removeLeftTemporaries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("removed 1 temporary file left in " + dir.string()), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(dir / ".promo.json.tmp-abcdefabcdef"));
    // A missing folder is nothing to clean.
    EXPECT_TRUE(removeLeftTemporaries(dir / "missing").removed.empty());
}

// The writer's own temporaries have the shape the clean-up looks for: a write cut off before its
// rename leaves a name that the next launch removes.
TEST_F(AtomicFileTest, AWriteKilledBeforeItsRenameLeavesATemporaryTheCleanUpRemoves) {
    // The child's writes fail at the size limit, after the temporary is made: with SIGXFSZ left
    // at its default the child is killed there, as a crash mid-write would end it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        std::string error;
        writeFileAtomically(dir / "Brenlow_NativeAds.json", std::string(1 << 20, 'x'), &error);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    std::vector<std::string> left = strays(dir, {});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(isWriteTemporaryName(left[0])) << left[0];
    EXPECT_EQ(removeLeftTemporaries(dir).removed, left);
    EXPECT_EQ(strays(dir, {}), std::vector<std::string>{});
}

} // namespace
} // namespace stuntline
