// The network part of a launch: the settings it reads, the services it provides, and the remote
// document it fetches for the next launch.

#include "loopback_server.h"
#include "net_test_support.h"

#include "platform/config/settings.h"
#include "platform/net/pinger.h"
#include "platform/store/memory_store.h"
#include "scenes/game_session.h"

#include <memory>

namespace stuntline {
namespace {

using testing::LoopbackServer;

// Checks what settings.json turns into and what a launch does with it. The table-driven tests
// write one JSON text per case into a scratch folder, load it with a fresh log, and compare both
// the parsed values and the error lines. The session tests start real GameSession objects and step
// their engine until the remote document fetch is no longer running. Launches within one test
// share the player folder and the session store, so a second session can read what the first left
// behind.
class SessionNetwork : public testing::NetFixture {
protected:
    Settings settingsFrom(const std::string& json) {
        folder.write("settings.json", json);
        return Settings::load(folder.path() / "settings.json", log);
    }
    // Each call overwrites settings.json but reuses the same player folder and store, which makes
    // two calls in one test act as two launches of one installation. The session is returned
    // already started but not stepped, so the caller drives the frames.
    std::unique_ptr<GameSession> launch(const std::string& settingsJson) {
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        setup.dataFolder = folder.path() / "player";
        setup.settings = settingsFrom(settingsJson);
        auto session = std::make_unique<GameSession>(log, sessionStore, std::move(setup));
        session->start();
        return session;
    }
    MemoryStore sessionStore;
};

// One line naming `error`, or none when it is null.
void expectErrorLine(const Log& log, const char* error) {
    // A null error demands a completely empty log, so a stray line of any kind fails a valid case
    // too.
    if (!error) {
        EXPECT_TRUE(log.recent().empty());
        return;
    }
    // Exactly one line is required: a bad value must be reported once, not again by a second
    // reader. The assertion also guards the index below, and leaves only this helper when it
    // fails.
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_NE(log.recent()[0].text.find(error), std::string::npos) << log.recent()[0].text;
}

TEST(NetworkSettings, ValuesOutOfRangeAreAnErrorAndTheirDefault) {
    struct Case {
        const char* json;
        const char* error; // nullptr: no error line
        std::string reachability;
        double timeout;
        std::size_t cap;
    };
    // A rejected value falls back alone to its default, here "auto", 10 seconds or 4u << 20 =
    // 4194304 bytes. The second row shows accepted values passing through unchanged.
    const Case cases[] = {
        {"{}", nullptr, "auto", 10.0, 4u << 20},
        {R"({"network": {"reachability": "none", "requestTimeoutSeconds": 2.5, "maxBodyBytes": 1000}})", nullptr,
         "none", 2.5, 1000},
        {R"({"network": {"reachability": "wifi"}})", "network.reachability", "auto", 10.0, 4u << 20},
        {R"({"network": {"reachability": 1}})", "network.reachability", "auto", 10.0, 4u << 20},
        {R"({"network": {"requestTimeoutSeconds": 0}})", "requestTimeoutSeconds", "auto", 10.0, 4u << 20},
        {R"({"network": {"requestTimeoutSeconds": 1e9}})", "requestTimeoutSeconds", "auto", 10.0, 4u << 20},
        {R"({"network": {"maxBodyBytes": -5}})", "maxBodyBytes", "auto", 10.0, 4u << 20},
        {R"({"network": {"maxBodyBytes": "big"}})", "maxBodyBytes", "auto", 10.0, 4u << 20},
        {R"({"network": {"maxBodyBytes": 1e300}})", "maxBodyBytes", "auto", 10.0, 4u << 20},
    };
    testing::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        folder.write("settings.json", c.json);
        Log log;
        log.keepRecent(true);
        // Loading and reading report to the same log, so an error from either step counts towards
        // the single line allowed.
        NetworkSettings n = Settings::load(folder.path() / "settings.json", log).network(log);
        EXPECT_EQ(n.reachability, c.reachability);
        EXPECT_EQ(n.requestTimeoutSeconds, c.timeout);
        EXPECT_EQ(n.maxBodyBytes, c.cap);
        // No row sets this address, so every case expects its default.
        EXPECT_EQ(n.connectivityProbeAddress, "127.0.0.1");
        expectErrorLine(log, c.error);
    }
}

// Not a network setting, but read from the same file the same way.
TEST(DisplaySettings, TheSafeAreaIsWholePixelsPerSideAndABadOneIsAnErrorAndZero) {
    struct Case {
        const char* json;
        SafeInsets insets;
        const char* error; // nullptr: no error line
    };
    // Insets are listed left, top, right, bottom. Sides are judged separately: left -4 with right
    // 10 gives {0, 0, 10, 0} and one error, while a safeArea that isn't an object zeroes all four.
    const Case cases[] = {
        {"{}", {}, nullptr},
        {R"({"display": {"safeArea": {"left": 88, "top": 0, "right": 44, "bottom": 21}}})", {88, 0, 44, 21}, nullptr},
        {R"({"display": {"safeArea": {"top": 30}}})", {0, 30, 0, 0}, nullptr},
        {R"({"display": {"safeArea": [1, 2, 3, 4]}})", {}, "display.safeArea is not an object"},
        {R"({"display": {"safeArea": {"left": -4, "right": 10}}})", {0, 0, 10, 0}, "safeArea.left"},
        {R"({"display": {"safeArea": {"bottom": 2.5}}})", {}, "safeArea.bottom"},
        {R"({"display": {"safeArea": {"top": "notch"}}})", {}, "safeArea.top"},
        {R"({"display": {"safeArea": {"right": 1e9}}})", {}, "safeArea.right"},
    };
    testing::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        folder.write("settings.json", c.json);
        Log log;
        log.keepRecent(true);
        EXPECT_EQ(Settings::load(folder.path() / "settings.json", log).safeArea(log), c.insets);
        expectErrorLine(log, c.error);
    }
}

TEST_F(SessionNetwork, ALaunchFetchesTheRemoteDocumentForTheNext) {
    LoopbackServer server;
    server.setRemoteConfig(R"({"AdPriority0": 3, "CB_promotion": true})");
    // Reachability is "none", yet the fetch below is still expected to succeed: the setting
    // changes what is reported to the game, not whether the document is requested.
    const std::string settings = R"({"remoteConfigUrl": ")" + server.url("/remote-config.json") +
                                 R"(", "connectivityProbeAddress": "127.0.0.1", "network": {"reachability": "none"}})";
    {
        // The inner scope destroys the first session before the second one starts on the same
        // folder and store.
        auto first = launch(settings);
        Engine& e = first->engine();
        // Asserted rather than expected, because the lines below dereference these services.
        ASSERT_TRUE(e.service<WebRequests>() && e.service<Pinger>() && e.service<RemoteConfig>());
        EXPECT_EQ(e.service<NetworkReachability>()->reachability(), Reachability::NotReachable)
            << "the mode comes from the settings";
        EXPECT_EQ(e.service<NetworkSettings>()->connectivityProbeAddress, "127.0.0.1");
        ASSERT_TRUE(stepUntil([&] {
            e.step();
            // Any outcome other than Running ends the wait, so success has to be checked
            // separately afterwards.
            return e.service<RemoteConfig>()->fetch() != RemoteConfig::Fetch::Running;
        }));
        EXPECT_EQ(e.service<RemoteConfig>()->fetch(), RemoteConfig::Fetch::Stored);
        // The fetched 3 is stored but not applied to the running session, which still answers with
        // the fallback 0.
        EXPECT_EQ(e.service<RemoteConfig>()->getInt("AdPriority0", 0), 0);
    }
    auto second = launch(settings);
    // Read straight after the start with no step in between, so the value comes from the first
    // launch.
    EXPECT_EQ(second->engine().service<RemoteConfig>()->getInt("AdPriority0", 0), 3);
    EXPECT_TRUE(second->engine().service<RemoteConfig>()->getBool("CB_promotion", false));
}

TEST_F(SessionNetwork, TheShippedSettingsReadTheBundledDocument) {
    SessionSetup setup;
    setup.shippedData = STUNTLINE_DATA_DIR;
    setup.dataFolder = folder.path() / "player";
    // Loaded from the shipped folder with the fixture's log, so the last check also covers errors
    // raised while loading.
    setup.settings = Settings::load(std::filesystem::path(STUNTLINE_DATA_DIR) / "settings.json", log);
    GameSession session(log, sessionStore, std::move(setup));
    session.start();
    RemoteConfig& config = *session.engine().service<RemoteConfig>();
    ASSERT_TRUE(stepUntil([&] {
        session.engine().step();
        return config.fetch() != RemoteConfig::Fetch::Running;
    }));
    EXPECT_EQ(config.fetch(), RemoteConfig::Fetch::Stored);
    // Stored means a real file in the player's folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "player" / "remote_config.json"));
    EXPECT_FALSE(logged(LogLevel::Error, "settings"));
}

} // namespace
} // namespace stuntline
