// The open-link service: which links are refused, how an admitted one reaches the launcher,
// and the allow list from the settings. No browser and no xdg-open is ever started here.

#include "platform/config/open_link.h"

#include "platform/config/settings.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>

namespace stuntline {
namespace {

// Counts Error lines among those the log has kept, so each test turns on keepRecent before it does
// anything that logs.
int errorLines(const Log& log) {
    int n = 0;
    for (const LogLine& l : log.recent())
        n += l.level == LogLevel::Error;
    return n;
}

TEST(OpenLink, OnlyHttpsAndAllowedSchemesWithoutControlCharactersPass) {
    const std::vector<std::string> market{"market://"};
    const std::vector<std::string> none;
    // `allowed` is a reference: the rows share the two vectors above, which must stay alive as
    // long as the table.
    struct Case {
        std::string url;
        const std::vector<std::string>& allowed;
        bool admitted;
    };
    const Case cases[] = {
        {"https://127.0.0.1:8443/store/apps/details?id=com.brenlow.stuntline", none, true},
        {"HTTPS://127.0.0.1/x", none, true},
        {"market://details?id=com.brenlow.stuntline", market, true},
        {"Market://details?id=x", market, true},
        {"market://details?id=x", none, false},
        {"http://127.0.0.1/x", none, false},
        {"file:///etc/passwd", market, false},
        {"javascript:alert(1)", market, false},
        {"-https://127.0.0.1", none, false},
        {" https://127.0.0.1", none, false},
        {"https://", none, false},
        {"market://", market, false},
        {"", none, false},
        {"https://127.0.0.1/a\nb", none, false},
        {"https://127.0.0.1/a\rb", none, false},
        {"https://127.0.0.1/a\tb", none, false},
        {std::string("https://127.0.0.1/a\0b", 22), none, false},
        {"https://127.0.0.1/a\x7f", none, false},
        {"https://127.0.0.1/" + std::string(2048 - 18, 'a'), none, true}, // exactly the limit
        {"https://127.0.0.1/" + std::string(2049 - 18, 'a'), none, false},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failure in a row of about 2048 does not flood the output.
        SCOPED_TRACE(c.url.substr(0, 60));
        // linkRefusal answers with the reason as text, and an empty reason means the link is
        // admitted.
        EXPECT_EQ(linkRefusal(c.url, c.allowed).empty(), c.admitted);
    }
}

TEST(OpenLink, AMalformedAllowListEntryAdmitsNothing) {
    // The first three entries are the tempting ones: "", "market" and "market:" are all prefixes
    // of the market link below, so matching by prefix without checking the entry's form would
    // admit it.
    for (std::string entry : {"", "market", "market:", "://", "1x://", "ma rket://"}) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(linkRefusal("market://details?id=x", {entry}).empty());
        // A second link with an unrelated scheme catches an entry that matches everything, as an
        // empty prefix would.
        EXPECT_FALSE(linkRefusal("ftp://x", {entry}).empty());
    }
}

// Stands in for the process launcher: it keeps each argument list it is given and answers with
// `result`, so no process starts.
struct LaunchRecord {
    std::vector<std::vector<std::string>> calls;
    // Follows the convention of spawnProcess: a negative errno is a failure to start. The default
    // 0 counts as started.
    long result = 0;
    SystemLinkOpener::Launcher launcher() {
        // The function holds a pointer to this record, so the record must outlive the opener and
        // stay where it is. The tests declare it before the opener, which is therefore destroyed
        // first.
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return result;
        };
    }
};

TEST(SystemLinkOpener, AnAdmittedLinkIsOneArgumentOfXdgOpen) {
    Log log;
    log.keepRecent(true);
    LaunchRecord record;
    SystemLinkOpener opener(log, {"market://"}, record.launcher());
    // Full of characters a shell would act on, but with no control character, so the link is
    // admitted and must arrive unchanged as a single argument.
    const std::string tricky = "https://127.0.0.1/a b?q='x';rm -rf ~&$(id)|`id`";
    EXPECT_TRUE(opener.open(tricky));
    EXPECT_TRUE(opener.open("market://details?id=com.brenlow.stuntline"));
    ASSERT_EQ(record.calls.size(), 2u);
    EXPECT_EQ(record.calls[0], (std::vector<std::string>{"xdg-open", tricky}));
    EXPECT_EQ(record.calls[1],
              (std::vector<std::string>{"xdg-open", "market://details?id=com.brenlow.stuntline"}));
    EXPECT_EQ(errorLines(log), 0);
}

TEST(SystemLinkOpener, ARefusedLinkNeverReachesTheLauncher) {
    Log log;
    log.keepRecent(true);
    LaunchRecord record;
    SystemLinkOpener opener(log, {}, record.launcher());
    // Three different refusals: a scheme missing from the empty allow list, a line break inside an
    // https link, and 3000 characters with no scheme at all.
    const std::string refused[] = {"market://details?id=x", "https://a\n--help", std::string(3000, 'h')};
    for (const std::string& url : refused)
        EXPECT_FALSE(opener.open(url));
    EXPECT_TRUE(record.calls.empty());
    // Each refusal writes exactly one error line, so three links give three.
    EXPECT_EQ(errorLines(log), 3);
    for (const LogLine& l : log.recent()) {
        EXPECT_EQ(l.text.find('\n'), std::string::npos)
            << "the refused link is shown without its control characters";
        EXPECT_LT(l.text.size(), 200u) << "a long link is cut in the error line";
    }
}

TEST(SystemLinkOpener, ALauncherThatCannotStartIsAnErrorLine) {
    Log log;
    log.keepRecent(true);
    LaunchRecord record;
    // The answer spawnProcess gives when the program is not found; open() must turn it into false
    // and an error line.
    record.result = -ENOENT;
    SystemLinkOpener opener(log, {}, record.launcher());
    EXPECT_FALSE(opener.open("https://127.0.0.1/x"));
    // An ASSERT, because the next line indexes the first kept line and must not run on an empty
    // log.
    ASSERT_EQ(errorLines(log), 1);
    EXPECT_NE(log.recent()[0].text.find("xdg-open could not be started"), std::string::npos);
}

// The real spawn, with a harmless program in place of xdg-open: `test A = A` exits 0 only when
// each argument arrived whole, spaces and quotes included.
TEST(SystemLinkOpener, SpawnPassesEachArgumentWholeWithoutAShell) {
    // Were this split at its spaces, `test` would no longer see two equal operands around "=" and
    // would not exit with 0.
    const std::string url = "https://127.0.0.1/a b?q='x';exit 3";
    long pid = SystemLinkOpener::spawnProcess({"test", url, "=", url});
    ASSERT_GT(pid, 0);
    int status = 0;
    // The child is left for the caller to reap: waitpid collects the exit status and keeps a
    // zombie from staying behind.
    ASSERT_EQ(waitpid(pid_t(pid), &status, 0), pid_t(pid));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A program that cannot be found is reported by the call itself as a negative errno, not as a
    // pid whose child fails later.
    EXPECT_EQ(SystemLinkOpener::spawnProcess({"stuntline-no-such-program"}), -ENOENT);
    EXPECT_EQ(SystemLinkOpener::spawnProcess({}), -EINVAL);
}

TEST(LoggingLinkOpener, WritesTheLinkAndOpensNothing) {
    Log log;
    log.keepRecent(true);
    LoggingLinkOpener opener(log);
    EXPECT_TRUE(opener.open("https://127.0.0.1/developer?id=Brenlow"));
    // The logging opener refuses links too: with no allow list given, a market link is an error
    // line and false.
    EXPECT_FALSE(opener.open("market://details?id=x"));
    ASSERT_EQ(log.recent().size(), 2u);
    EXPECT_EQ(log.recent()[0].level, LogLevel::Info);
    EXPECT_EQ(log.recent()[0].text, "open link: https://127.0.0.1/developer?id=Brenlow");
    EXPECT_EQ(log.recent()[1].level, LogLevel::Error);
}

TEST(OpenLink, TheAllowListComesFromTheSettings) {
    struct Case {
        const char* json;
        std::vector<std::string> allowed;
        int errors;
    };
    // In the first row "", 5 and "market" are each dropped with an error, which makes 3, and the
    // two good entries keep their order. A value that is not an array is one error and an empty
    // list, while a missing key or section is silent.
    const Case cases[] = {
        {R"({"links": {"allowedSchemes": ["market://", "", 5, "itms-apps://", "market"]}})",
         {"market://", "itms-apps://"},
         3},
        {R"({"links": {"allowedSchemes": "market://"}})", {}, 1},
        {R"({"links": {}})", {}, 0},
        {R"({})", {}, 0},
    };
    auto file = std::filesystem::path(::testing::TempDir()) / "stuntline_open_link_settings.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Log log;
        log.keepRecent(true);
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before load reads it. Opening it also truncates what the previous row wrote.
        std::ofstream(file) << c.json;
        Settings settings = Settings::load(file, log);
        EXPECT_EQ(allowedLinkSchemes(settings, log), c.allowed);
        // The log is new for each row, so the count covers both loading the file and reading the
        // list.
        EXPECT_EQ(errorLines(log), c.errors);
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace stuntline
