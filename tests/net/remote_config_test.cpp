// The remote configuration across launches: the stored document is what a launch uses, a fetched
// one waits for the next launch, and a bad document (fetched or stored) changes nothing.

#include "loopback_server.h"
#include "net_test_support.h"

#include "platform/core/main_thread_queue.h"
#include "platform/files/data_folder.h"
#include "platform/net/web_requests.h"
#include "platform/remoteconfig/remote_config.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace stuntline {
namespace {

using testing::LoopbackServer;

// Plays several launches against one data folder. Each Launch has its own web service, queue and
// configuration, so only the stored file carries over from one to the next.
class RemoteConfigTest : public testing::NetFixture {
protected:
    // One launch: start, let the fetch finish, hand back the config for questions.
    struct Launch {
        WebRequests web;
        MainThreadQueue queue;
        DataFolder folder;
        // Declared last because it is built from the folder and the queue above; it is also
        // destroyed first, while both still exist.
        RemoteConfig config;
        Launch(Log& log, const std::filesystem::path& data) : folder(data, log), config(log, folder, queue) {
            using Kind = RemoteConfig::Kind;
            // Done in the constructor, so the expected kinds are set before start() is called.
            config.expectKinds({{"AdPriority0", Kind::Integer},
                                {"AdPriority1", Kind::Integer},
                                {"CB_promotion", Kind::Boolean}});
        }
    };
    // The tests pass an empty URL for a launch that only uses what is stored. If the time bound
    // runs out, the Launch comes back with its fetch still Running, which a caller that checks
    // fetch() will notice.
    std::unique_ptr<Launch> launch(const std::string& url) {
        auto l = std::make_unique<Launch>(log, folder.path() / "data");
        l->config.start(l->web, url);
        stepUntil([&] {
            // These are not engine services here, so the loop drives them by hand. Draining last
            // lets a completion made ready by either poll be delivered in the same pass.
            l->web.poll();
            l->config.poll();
            l->queue.drain();
            return l->config.fetch() != RemoteConfig::Fetch::Running;
        });
        return l;
    }
    // The raw bytes on disk, or an empty string when there is no file.
    std::string stored() const {
        std::ifstream in(folder.path() / "data" / std::string(RemoteConfig::kStoredName), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    LoopbackServer server;
};

TEST_F(RemoteConfigTest, AFetchedDocumentIsActiveFromTheNextLaunch) {
    server.setRemoteConfig(R"({"AdPriority0": 2, "CB_promotion": true})");
    auto first = launch(server.url("/remote-config.json"));
    EXPECT_EQ(first->config.fetch(), RemoteConfig::Fetch::Stored);
    EXPECT_EQ(first->config.getInt("AdPriority0", 0), 0) << "not during the launch that fetched it";
    EXPECT_FALSE(first->config.getBool("CB_promotion", false));
    // Ends the first launch before the next begins, so that the second can know the values only
    // from disk.
    first.reset();

    server.setRemoteConfig(R"({"AdPriority0": 3})");
    auto second = launch(server.url("/remote-config.json"));
    // The value is 2 from the first fetch, although this launch has just fetched 3.
    EXPECT_EQ(second->config.getInt("AdPriority0", 0), 2);
    EXPECT_TRUE(second->config.getBool("CB_promotion", false));
    EXPECT_EQ(second->config.getInt("AdPriority4", 7), 7) << "a key it lacks answers its default";
    // Must stay ahead of the questions below, which log an error on purpose.
    EXPECT_FALSE(logged(LogLevel::Error, "remote configuration"));

    EXPECT_FALSE(second->config.getBool("AdPriority0", false)) << "the other type answers the default";
    // Asks the same wrong question again: the count below expects one line for both calls.
    second->config.getBool("AdPriority0", false);
    EXPECT_EQ(std::count_if(log.recent().begin(), log.recent().end(),
                            [](const LogLine& l) { return l.text.find("\"AdPriority0\" is not a boolean") != std::string::npos; }),
              1);
    second.reset();
    EXPECT_EQ(launch("")->config.getInt("AdPriority0", 0), 3) << "the second fetch was stored too";
}

TEST_F(RemoteConfigTest, ABadFetchedDocumentChangesNothing) {
    const char* const goodDocument = R"({"AdPriority0": 2, "AdPriority1": 1, "CB_promotion": true})";
    server.setRemoteConfig(goodDocument);
    launch(server.url("/remote-config.json"));
    const std::string good = stored();
    // The document is stored byte for byte, so later comparisons can use the exact text.
    ASSERT_EQ(good, goodDocument);

    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* error;
    };
    // 4294967296 is 2^32, too big for a 32-bit integer. The deep row nests 100 arrays against a
    // limit of 64. The last row has 65536 bytes of padding plus 11 of JSON around it, so 65547
    // against 65536. Where one type is wrong among good values, the whole document must be
    // refused.
    const Case cases[] = {
        {"missing", "", 404, "404"},
        {"malformed", R"({"AdPriority0": )", 200, "not JSON"},
        {"an array", "[1, 2]", 200, "not a JSON object"},
        {"a text value", R"({"AdPriority0": "2"})", 200, "neither"},
        {"a float value", R"({"AdPriority0": 2.5})", 200, "neither"},
        {"an integer too big", R"({"AdPriority0": 4294967296})", 200, "neither"},
        {"a null value", R"({"CB_promotion": null})", 200, "neither"},
        {"a nested object", R"({"AdPriority0": {"a": 1}})", 200, "neither"},
        {"a boolean for an integer key", R"({"AdPriority0": true})", 200, "\"AdPriority0\" must be an integer"},
        {"an integer for a boolean key", R"({"CB_promotion": 1})", 200, "\"CB_promotion\" must be a boolean"},
        {"one wrong type among good values", R"({"AdPriority0": 3, "AdPriority1": false})", 200,
         "\"AdPriority1\" must be an integer"},
        {"too deep", "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", 200, "deeper than 64"},
        {"over 64 KiB", "{\"pad\": \"" + std::string(64 << 10, 'p') + "\"}", 200, "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the kept lines, so an error from an earlier row cannot satisfy this one.
        log.takeRecent();
        server.setRemoteConfig(c.body, c.status);
        auto l = launch(server.url("/remote-config.json"));
        EXPECT_EQ(l->config.fetch(), RemoteConfig::Fetch::Failed);
        EXPECT_TRUE(logged(LogLevel::Error, c.error));
        EXPECT_EQ(l->config.getInt("AdPriority0", 0), 2) << "the stored document still holds";
        EXPECT_EQ(l->config.getInt("AdPriority1", 0), 1);
        EXPECT_TRUE(l->config.getBool("CB_promotion", false));
        // The check that catches a partial save at once: fetched values would not show in this
        // launch anyway, only in the next.
        EXPECT_EQ(stored(), good);
    }
}

TEST_F(RemoteConfigTest, ABadStoredDocumentIsAnErrorAndTheDefaults) {
    const auto data = folder.path() / "data";
    const auto file = data / std::string(RemoteConfig::kStoredName);
    // The bad files are planted before any launch has run, so the folder has to be made here.
    std::filesystem::create_directories(data);
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* error;
    };
    // Opening a FIFO for reading can block until a writer comes, so it has to be refused by its
    // kind. The dangling link does exist as an entry, so it is an error and does not pass for
    // "nothing stored yet".
    const Case cases[] = {
        {"malformed", [&] { folder.write("data/remote_config.json", "{\"AdPriority0\""); }, "not JSON"},
        {"oversized", [&] { folder.write("data/remote_config.json", std::string(70000, ' ')); }, "larger than"},
        {"a wrong type", [&] { folder.write("data/remote_config.json", R"({"AdPriority0": true})"); },
         "must be an integer"},
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0600); }, "not a regular file"},
        {"a dangling symlink", [&] { std::filesystem::create_symlink(data / "absent", file); }, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the entry itself, a FIFO or link included, and does nothing in the first round.
        // A leftover would make mkfifo or create_symlink fail, and writing to an old FIFO could
        // block.
        std::filesystem::remove(file);
        c.plant();
        log.takeRecent();
        auto l = launch("");
        EXPECT_TRUE(logged(LogLevel::Error, c.error));
        // The default 5 appears in no planted document, so getting it back shows that nothing was
        // taken from the bad file.
        EXPECT_EQ(l->config.getInt("AdPriority0", 5), 5);
    }
}

TEST_F(RemoteConfigTest, ABundledFileDocumentIsFetchedLikeAnyOther) {
    folder.write("bundled.json", R"({"CB_promotion": false, "AdPriority1": 0})");
    // The path is absolute, so the address begins with three slashes. The result can be dropped at
    // once because launch() has already waited for the fetch to end.
    launch("file://" + (folder.path() / "bundled.json").string());
    // The defaults here and below are the opposite of the stored values, so a key that was not
    // stored would fail the test.
    EXPECT_FALSE(launch("")->config.getBool("CB_promotion", true));
    EXPECT_EQ(launch("")->config.getInt("AdPriority1", 1), 0);
}

} // namespace
} // namespace stuntline
