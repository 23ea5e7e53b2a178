// Reading outside files: only regular files within their cap, and never a wait on a special file.

#include "platform/files/outside_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;

// Exercises readOutsideFile on real files in a temporary folder that exists for the length of one
// test. The write() helper puts a file under root and hands back its path; the tests pass paths on
// with a cap of 64 bytes, then look at the returned contents or at the reason left in the string
// argument.
class OutsideFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the fixture's
        // address separates fixtures alive at once in one process.
        root = fs::temp_directory_path() / ("stuntline-outside-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path write(const char* name, const std::string& bytes) {
        fs::path p = root / name;
        // The stream is a temporary, so it is flushed and closed before the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path root;
};

TEST_F(OutsideFile, ReadsRegularFilesWithinTheCap) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // With a cap of 64, a file of 64 bytes must pass and one of 65 is refused below. An empty file
    // must still give a result, not a refusal.
    const Case cases[] = {{"empty", ""}, {"small", "{\"a\": 1}"}, {"exactly the cap", std::string(64, 'x')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto got = readOutsideFile(write("f.json", c.bytes), 64, &why);
        ASSERT_TRUE(got) << why;
        EXPECT_EQ(*got, c.bytes);
    }
    fs::path target = write("target.json", "linked");
    fs::create_symlink(target, root / "link.json");
    auto linked = readOutsideFile(root / "link.json", 64);
    ASSERT_TRUE(linked) << "a symlink to a regular file is read";
    EXPECT_EQ(*linked, "linked");
}

TEST_F(OutsideFile, RefusesSpecialFilesAndOversizeFilesWithAReason) {
    // Nothing opens the other end of this FIFO, so an ordinary blocking open would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    fs::create_symlink(root / "fifo", root / "link-to-fifo");
    fs::create_directories(root / "folder");
    write("big.json", std::string(65, 'x'));
    struct Case {
        const char* what;
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO with no writer", root / "fifo", "not a regular file"},
        {"a symlink to a FIFO", root / "link-to-fifo", "not a regular file"},
        {"a directory", root / "folder", "is a directory"},
        {"an endless device", "/dev/zero", "not a regular file"},
        {"the null device", "/dev/null", "not a regular file"},
        {"one byte over the cap", root / "big.json", "larger than 64 bytes"},
        {"missing", root / "missing.json", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(readOutsideFile(c.path, 64, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

} // namespace
} // namespace stuntline
