// The journal's file: written over only when it is a regular file, and what was appended is on
// disk at once, without a close.

#include "platform/journal/journal_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {
namespace {

// Runs JournalFile against real files in a temporary directory made for each test and removed
// after it. One test appends to an open journal and reads the path through a second handle after
// each append. The other offers paths that must be refused and expects the reason as text, which
// creation returns in place of the open file.
class JournalFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/journal_file_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string contents(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir;
};

TEST_F(JournalFileTest, AppendsReachTheDiskAsTheyAreMadeAndAnOldJournalIsEmptied) {
    auto path = dir / "session.journal";
    // The temporary stream closes at the end of this statement, so the old text is in the file
    // before create runs. If the file were not emptied, the tail of that text would show after
    // "ST".
    std::ofstream(path) << "an older session, longer than the new one";
    auto created = JournalFile::create(path);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<JournalFile>>(created));
    auto& file = std::get<std::unique_ptr<JournalFile>>(created);
    const uint8_t first[] = {'S', 'T'}, second[] = {'L', 'J'};
    ASSERT_TRUE(file->append(first));
    EXPECT_EQ(contents(path), "ST");
    ASSERT_TRUE(file->append(second));
    // Still open, as in a session that is killed now.
    EXPECT_EQ(contents(path), "STLJ");
}

TEST_F(JournalFileTest, OnlyARegularFileIsWrittenOver) {
    auto target = dir / "precious";
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, dir / "link");
    // Opening a FIFO for writing normally blocks until a reader comes, so a lost check could show
    // up as a hanging test.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    // The link leads to a regular file, so a check that followed it would let it through.
    for (const Case& c : {Case{dir / "link", "is a symlink"}, Case{dir / "fifo", "is not a regular file"},
                          Case{"/dev/null", "is not a regular file"}, Case{dir / "folder", "is not a regular file"},
                          Case{dir / "missing" / "session.journal", "No such file"}}) {
        auto created = JournalFile::create(c.path);
        ASSERT_TRUE(std::holds_alternative<std::string>(created)) << c.path;
        EXPECT_NE(std::get<std::string>(created).find(c.reason), std::string::npos) << std::get<std::string>(created);
    }
    // The refusal of the link must come before anything is truncated.
    EXPECT_EQ(contents(target), "keep");
}

} // namespace
} // namespace stuntline
