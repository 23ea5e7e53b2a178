// The flow every promo panel shares, run for each of the three against a real HTTP server on
// 127.0.0.1: first load, the accept and reject steps of a downloaded descriptor, icon failures
// and the once-per-run update check, with every line under the panel's own prefix.

#include "crosspromo/promo_fixture.h"
#include "crosspromo/promo_server.h"
#include "crosspromo/test_png.h"

namespace stuntline {
namespace {

using testing::descriptor;
using testing::PanelKind;
using testing::PromoApp;
using testing::PromoServer;

class PromoFlow : public testing::PromoTest, public ::testing::WithParamInterface<PanelKind> {
protected:
    // As in a window: cache files are written on the data folder's worker.
    PromoFlow() { files->setBackgroundWrites(true); }
    const Brenlow::PromoPanel& panel() const { return testing::panelOf(GetParam()); }
    std::string line(const std::string& text) const { return std::string(panel().logPrefix) + text; }

    // Opens a scene with the panel under test, reading its descriptor from `url`.
    void start(const std::string& url) {
        launch([this, url](Scene& scene) {
            switch (GetParam()) {
            case PanelKind::Window: window = buildWindow(scene, url); break;
            case PanelKind::NativeAd: nativeAd = buildNativeAd(scene, url); break;
            case PanelKind::MoreApps: moreApps = buildMoreApps(scene, url); break;
            }
        });
    }
    // Whether the panel shows an app with its icon.
    bool shown() const {
        switch (GetParam()) {
        case PanelKind::Window:
            return window.window->activeSelf() && window.image->textureSprite;
        case PanelKind::NativeAd:
            return nativeAd.image->enabled() && nativeAd.image->textureSprite &&
                   nativeAd.play->boundTo(Brenlow::SelfCrossPromo::NativeAdsHandler::kOpenStoreLabel);
        case PanelKind::MoreApps: return !tileNames(moreApps).empty() && moreApps.moreAppsBtn->object().activeSelf();
        }
        return false;
    }
    // The titles the panel can show: every tile, or the one app of a window panel.
    std::vector<std::string> shownTitles() const {
        if (GetParam() == PanelKind::MoreApps) return tileNames(moreApps);
        const Brenlow::PromoHandler* h = GetParam() == PanelKind::Window
                                             ? static_cast<const Brenlow::PromoHandler*>(window.handler)
                                             : nativeAd.handler;
        int32_t i = GetParam() == PanelKind::Window ? window.handler->randomNumberofApps
                                                    : nativeAd.handler->randomNumberofApps;
        return {h->_currentDesc->Items[size_t(i)].AppTitle.value_or("")};
    }
    int32_t shownIndex() const {
        return GetParam() == PanelKind::Window ? window.handler->randomNumberofApps : nativeAd.handler->randomNumberofApps;
    }
    // Every line a handler wrote starts with the panel's prefix.
    void expectOnlyOwnPrefix() const {
        for (const LogLine& l : log.recent()) {
            if (l.text.find("Descriptor") != std::string::npos || l.text.find("Json") != std::string::npos ||
                l.text.find("WWW") != std::string::npos || l.text.find("image") != std::string::npos ||
                l.text.find("data path") != std::string::npos) {
                EXPECT_EQ(l.text.rfind(panel().logPrefix, 0), 0u) << l.text;
            }
        }
    }

    std::vector<PromoApp> apps(int n, const std::string& tag = "") const {
        std::vector<PromoApp> out;
        for (int i = 0; i < n; ++i)
            out.push_back({"App " + std::to_string(i) + tag, server.url("/icon/" + std::to_string(i) + ".png"),
                           "com.test.app" + std::to_string(i)});
        return out;
    }
    void serveIcons(int n) {
        for (int i = 0; i < n; ++i) server.put("/icon/" + std::to_string(i) + ".png", icons[size_t(i) % icons.size()]);
    }
    // A complete cache: the descriptor of `list` and every icon.
    void putFullCache(int version, const std::vector<PromoApp>& list) {
        putCache(panel(), descriptor(version, list));
        for (int i = 0; i < int(list.size()); ++i)
            putIcon(panel(), i, testing::testPng(10, 10, uint8_t(50 + i)), list[size_t(i)]);
    }

    PromoServer server;
    std::vector<std::string> icons{testing::testPng(16, 16, 10), testing::testPng(24, 12, 90),
                                   testing::testPng(8, 8, 200)};
    Window window;
    NativeAd nativeAd;
    MoreApps moreApps;
};

TEST_P(PromoFlow, AFirstLoadStoresTheTextAndIconsAsReceivedAndShowsThemWithoutASecondDownload) {
    // Whitespace and members the panel does not read are kept in the stored text.
    const std::string text = descriptor(3, apps(3), R"("Comment": "kept as sent",   "Nested": {"a": [1, 2]})");
    server.put("/apps.json", text);
    serveIcons(3);
    start(server.url("/apps.json"));
    ASSERT_TRUE(stepUntil([&] { return shown() && shownTitles().size() == (GetParam() == PanelKind::MoreApps ? 3u : 1u); }))
        << joinedLog();
    frames(5);

    EXPECT_EQ(cached(panel()), text);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(icon(panel(), i), icons[size_t(i)]) << "icon " << i;
    EXPECT_EQ(server.hits("/apps.json"), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.hits("/icon/" + std::to_string(i) + ".png"), 1);
    EXPECT_EQ(countExact(LogLevel::Info, line("Descriptor downloaded")), 1);
    EXPECT_EQ(countExact(LogLevel::Info, line("First time file load")), 1);
    EXPECT_EQ(countExact(LogLevel::Info, line("data path: " + dataPath(std::string(panel().settingsFile)).string())), 1);
    const auto all = lines();
    auto at = [&](const std::string& text) { return std::find(all.begin(), all.end(), line(text)) - all.begin(); };
    EXPECT_LT(at("data path: " + dataPath(std::string(panel().settingsFile)).string()), at("Descriptor downloaded"))
        << "written at the start, before any download";
    if (GetParam() == PanelKind::MoreApps) {
        EXPECT_EQ(shownTitles(), (std::vector<std::string>{"App 0", "App 1", "App 2"})) << "in list order";
    }
    expectOnlyOwnPrefix();
}

TEST_P(PromoFlow, ADownloadedDescriptorIsTakenOnlyWhenItsVersionIsNewer) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool taken;
        std::vector<std::string> lines; // the panel's lines after "Descriptor downloaded"
    };
    const std::string cachedText = descriptor(3, apps(5));
    const Case cases[] = {
        {"newer with a shorter list", 200, descriptor(4, apps(3, " v4")), true, {}},
        {"equal with another list", 200, descriptor(3, apps(2, " other")), false, {"Downloaded version is not new."}},
        {"older", 200, descriptor(2, apps(5, " v2")), false, {"Downloaded version is not new."}},
        {"not found", 404, "gone", false, {}},
        {"not JSON", 200, "<html>maintenance</html>", false,
         {"Json parse error", "Error parsing downloaded descriptor file"}},
        {"a list of another type", 200, R"({"Version": 9, "AppsList-Android": "none"})", false,
         {"Json parse error", "Error parsing downloaded descriptor file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        log.takeRecent();
        server.clearHits();
        putFullCache(3, apps(5));
        server.put("/apps.json", c.body, c.status);
        serveIcons(5);
        start(server.url("/apps.json"));
        // From the cache (icons are decoded off the frame, so it takes a few frames), and before
        // the download the build's closing step starts.
        ASSERT_TRUE(stepUntil([&] { return shown(); })) << joinedLog();
        const std::string settled = c.taken ? "Failded" : c.status == 404 ? "WWW error: " : c.lines.back();
        if (c.taken) {
            ASSERT_TRUE(stepUntil([&] {
                return icon(panel(), 2) == icons[2] && shown() && shownTitles().back() == "App " + std::string(
                    GetParam() == PanelKind::MoreApps ? "2" : std::to_string(shownIndex())) + " v4";
            })) << joinedLog();
            frames(5);
            EXPECT_EQ(cached(panel()), c.body);
            EXPECT_FALSE(icon(panel(), 3)) << "past the new list's end";
            EXPECT_FALSE(icon(panel(), 4));
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(icon(panel(), i), icons[size_t(i)]) << "fetched again although it existed";
                EXPECT_EQ(server.hits("/icon/" + std::to_string(i) + ".png"), 1);
            }
            if (GetParam() == PanelKind::MoreApps) {
                EXPECT_EQ(shownTitles(), (std::vector<std::string>{"App 0 v4", "App 1 v4", "App 2 v4"}));
            }
            EXPECT_EQ(count("Failded"), 0);
        } else {
            ASSERT_TRUE(stepUntilLogged(line(settled))) << joinedLog();
            frames(5);
            EXPECT_EQ(cached(panel()), cachedText) << "the cache is unchanged";
            for (int i = 0; i < 5; ++i) EXPECT_TRUE(icon(panel(), i)) << "icon " << i;
            for (int i = 0; i < 5; ++i) EXPECT_EQ(server.hits("/icon/" + std::to_string(i) + ".png"), 0);
            if (c.status == 404) {
                EXPECT_EQ(count(line("WWW error: ")), 1);
            } else {
                std::vector<std::string> after;
                bool seen = false;
                for (const std::string& l : lines()) {
                    if (seen && l.rfind(panel().logPrefix, 0) == 0) after.push_back(l.substr(panel().logPrefix.size()));
                    if (l == line("Descriptor downloaded")) seen = true;
                }
                EXPECT_EQ(after, c.lines);
            }
            EXPECT_TRUE(shown()) << "what the cache showed stays";
        }
        EXPECT_EQ(server.hits("/apps.json"), 1);
        expectOnlyOwnPrefix();
    }
}

TEST_P(PromoFlow, AFailedIconIsLoggedSkippedAndFetchedAgainByTheNextBuild) {
    WebRequestLimits limits;
    limits.timeoutSeconds = 1.0;
    limits.maxBodyBytes = 64u << 10;
    useWeb(limits);
    struct Case {
        const char* what;
        std::string path;
        std::function<void()> serve;
        bool fileKept; // the bytes arrived (a damaged image is stored as received)
    };
    const Case cases[] = {
        {"not found", "/icon/1.png", [] {}, false},
        {"over the body cap", "/icon/1.png", [&] { server.put("/icon/1.png", std::string(80u << 10, 'x')); }, false},
        {"slower than the time-out", "/icon/1.png", [&] { server.put("/icon/1.png", icons[1], 200, 3000); }, false},
        {"a damaged image", "/icon/1.png", [&] { server.put("/icon/1.png", icons[1].substr(0, 40)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        log.takeRecent();
        freshDataFolder();
        server.put("/apps.json", descriptor(1, apps(3)));
        server.put("/icon/0.png", icons[0]);
        server.put("/icon/1.png", "", 404);
        server.put("/icon/2.png", icons[2]);
        c.serve();
        start(server.url("/apps.json"));
        ASSERT_TRUE(stepUntil([&] { return icon(panel(), 2).has_value() && shown(); })) << joinedLog();
        frames(5);
        EXPECT_EQ(icon(panel(), 0), icons[0]);
        EXPECT_EQ(icon(panel(), 1).has_value(), c.fileKept);
        EXPECT_EQ(icon(panel(), 2), icons[2]) << "the icons after it are still fetched";
        EXPECT_EQ(count(line("Failded to load image")), c.fileKept && GetParam() != PanelKind::MoreApps ? 0 : 1);
        EXPECT_EQ(count(line("WWW error: ")), c.fileKept ? 0 : 1);
        // Whatever is shown never has the failed app's icon.
        for (const std::string& title : shownTitles()) EXPECT_NE(title, "App 1");

        // The same run, the scene again: no descriptor download, only the missing icon.
        server.clearHits();
        server.put("/icon/1.png", icons[1]);
        start(server.url("/apps.json"));
        ASSERT_TRUE(stepUntil([&] { return c.fileKept || icon(panel(), 1).has_value(); })) << joinedLog();
        frames(5);
        EXPECT_EQ(server.hits("/apps.json"), 0) << "one check per run of the app";
        EXPECT_EQ(server.hits("/icon/0.png"), 0);
        EXPECT_EQ(server.hits("/icon/1.png"), c.fileKept ? 0 : 1);
        expectOnlyOwnPrefix();
    }
}

TEST_P(PromoFlow, ACachedPanelShowsBeforeASlowDescriptorAndNoNetworkAtAllKeepsItShown) {
    putFullCache(3, apps(3));
    server.put("/apps.json", descriptor(3, apps(3)), 200, 1500);
    start(server.url("/apps.json"));
    ASSERT_TRUE(stepUntil([&] { return shown(); })) << joinedLog();
    frames(10);
    EXPECT_EQ(count(line("Descriptor downloaded")), 0) << "still waiting for the slow server";
    ASSERT_TRUE(stepUntilLogged(line("Downloaded version is not new."))) << joinedLog();
    EXPECT_TRUE(shown());

    // Another run of the app with the server gone: one error line, the cache still shows.
    newRun();
    log.takeRecent();
    start("http://127.0.0.1:9/apps.json");
    ASSERT_TRUE(stepUntil([&] { return shown(); })) << joinedLog();
    ASSERT_TRUE(stepUntilLogged(line("WWW error: "))) << joinedLog();
    frames(5);
    EXPECT_EQ(count(line("WWW error: ")), 1);
    EXPECT_TRUE(shown());
}

TEST_P(PromoFlow, WithoutACacheEveryStartTriesAgainAndAnEmptyAddressIsAnErrorLine) {
    server.put("/apps.json", "", 404);
    start(server.url("/apps.json"));
    ASSERT_TRUE(stepUntilLogged(line("WWW error: "))) << joinedLog();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(cached(panel()));
    // Same run, the scene again: no settings file yet, so the start downloads again.
    start(server.url("/apps.json"));
    ASSERT_TRUE(stepUntil([&] { return count(line("WWW error: ")) == 2; })) << joinedLog();
    EXPECT_EQ(server.hits("/apps.json"), 2);

    start("");
    ASSERT_TRUE(stepUntil([&] { return count(line("WWW error: ")) == 3; })) << joinedLog();
    EXPECT_FALSE(shown());
}

TEST_P(PromoFlow, ACachedFileThatNoLongerParsesIsReplacedByTheNextGoodDownload) {
    putCache(panel(), "{\"Version\": 3, \"AppsList-Android\": [");
    for (int i = 0; i < 6; ++i) putIcon(panel(), i, "stale icon of some other app");
    server.put("/apps.json", descriptor(1, apps(3)));
    serveIcons(3);
    start(server.url("/apps.json"));
    EXPECT_EQ(countExact(LogLevel::Error, line("Json parse error")), 1);
    EXPECT_EQ(countExact(LogLevel::Error, line("desciptor is NULL")), 1);
    ASSERT_TRUE(stepUntil([&] { return shown() && icon(panel(), 2) == icons[2]; })) << joinedLog();
    frames(5);
    EXPECT_EQ(cached(panel()), descriptor(1, apps(3)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(icon(panel(), i), icons[size_t(i)]) << "stale icons are fetched again";
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(icon(panel(), i)) << "stale icons past the list are gone";
    EXPECT_EQ(server.hits("/apps.json"), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, PromoFlow,
                         ::testing::Values(PanelKind::Window, PanelKind::NativeAd, PanelKind::MoreApps),
                         testing::panelName);

} // namespace
} // namespace stuntline
