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

// One case a panel: the panel under test, built by start().
class EachPanel : public testing::PromoTest, public ::testing::WithParamInterface<PanelKind> {
protected:
    // The test parameter alone decides which panel's constants are used, so the log prefix, the
    // settings file and the icon names a case checks come from the panel that start() builds.
    const Brenlow::PromoPanel& panel() const { return testing::panelOf(GetParam()); }
    // Opens a scene with the panel under test, reading its descriptor from `url`.
    void start(const std::string& url) {
        // Only the member of the panel under test is filled. The other two keep their default
        // state, so every helper below must look at GetParam() before it touches one of them.
        launch([this, url](Scene& scene) {
            switch (GetParam()) {
            case PanelKind::Window: window = buildWindow(scene, url); break;
            case PanelKind::NativeAd: nativeAd = buildNativeAd(scene, url); break;
            case PanelKind::MoreApps: moreApps = buildMoreApps(scene, url); break;
            }
        });
    }

    // A second start() in the same case overwrites the filled member with the new scene's objects,
    // so pointers read from it earlier must not be kept across a start.
    Window window;
    NativeAd nativeAd;
    MoreApps moreApps;
};

// Lets each case be written once for three differently built panels: the helpers reduce a panel to
// "is it shown", "which titles" and "which log lines", and the cases compare those with the disk
// and with the server's hit counts.
class PromoFlow : public EachPanel {
protected:
    // As in a window: cache files are written on the data folder's worker.
    PromoFlow() { files->setBackgroundWrites(true); }
    // Builds the full text of a log line, prefix included, so a match also proves which panel
    // wrote it.
    std::string line(const std::string& text) const { return std::string(panel().logPrefix) + text; }

    // Whether the panel shows an app with its icon.
    bool shown() const {
        // The evidence differs by kind. The window must be open with a sprite, and the ad must
        // also have its store action bound. The more-apps page needs a tile and a visible button,
        // and the tile's icon is not looked at here.
        switch (GetParam()) {
        case PanelKind::Window:
            return window.window->activeSelf() && window.image->textureSprite;
        case PanelKind::NativeAd:
            return nativeAd.image->enabled() && nativeAd.image->textureSprite &&
                   nativeAd.play->boundTo(Brenlow::SelfCrossPromo::NativeAdsHandler::kOpenStoreLabel);
        case PanelKind::MoreApps: return !tileNames(moreApps).empty() && moreApps.moreAppsBtn->object().activeSelf();
        }
        // Not reached for the three kinds in use, since each case above returns.
        return false;
    }
    // The titles the panel can show: every tile, or the one app of a window panel.
    std::vector<std::string> shownTitles() const {
        // Call this only once shown() holds: a one-app panel reads the current descriptor without
        // a null check and indexes it with the handler's pick without a range check.
        if (GetParam() == PanelKind::MoreApps) return tileNames(moreApps);
        const Brenlow::PromoHandler* h = GetParam() == PanelKind::Window
                                             ? static_cast<const Brenlow::PromoHandler*>(window.handler)
                                             : nativeAd.handler;
        int32_t i = GetParam() == PanelKind::Window ? window.handler->randomNumberofApps
                                                    : nativeAd.handler->randomNumberofApps;
        return {h->_currentDesc->Items[size_t(i)].AppTitle.value_or("")};
    }
    // Meaningful for the two one-app panels only. For the more-apps page it would read the ad's
    // handler, which start() left unfilled, so callers test the kind first.
    int32_t shownIndex() const {
        return GetParam() == PanelKind::Window ? window.handler->randomNumberofApps : nativeAd.handler->randomNumberofApps;
    }
    // Every line a handler wrote starts with the panel's prefix.
    void expectOnlyOwnPrefix() const {
        // Lines are picked by words the handlers use, and a line with none of them is passed over.
        // rfind with position 0 matches only at the very start, so a prefix further along in a
        // line does not count.
        for (const LogLine& l : log.recent()) {
            if (l.text.find("Descriptor") != std::string::npos || l.text.find("Json") != std::string::npos ||
                l.text.find("WWW") != std::string::npos || l.text.find("image") != std::string::npos ||
                l.text.find("data path") != std::string::npos) {
                EXPECT_EQ(l.text.rfind(panel().logPrefix, 0), 0u) << l.text;
            }
        }
    }

    // The tag goes into the title only. apps(3, " v4") gives "App 0 v4" with the same icon address
    // and store id as apps(3), so a refresh between the two changes the text but not where the
    // icons come from.
    std::vector<PromoApp> apps(int n, const std::string& tag = "") const {
        std::vector<PromoApp> out;
        for (int i = 0; i < n; ++i)
            out.push_back({"App " + std::to_string(i) + tag, server.url("/icon/" + std::to_string(i) + ".png"),
                           "com.test.app" + std::to_string(i)});
        return out;
    }
    // The three pictures repeat for longer lists: with n = 5, icon 3 is served the bytes of
    // icons[0] and icon 4 those of icons[1].
    void serveIcons(int n) {
        for (int i = 0; i < n; ++i) server.put("/icon/" + std::to_string(i) + ".png", icons[size_t(i) % icons.size()]);
    }
    // A complete cache: the descriptor of `list` and every icon.
    void putFullCache(int version, const std::vector<PromoApp>& list) {
        // The cached icons are 10 x 10, a size no served icon has, so comparing bytes tells a file
        // left from the cache from one that was downloaded. Each is stored with the app it belongs
        // to, so it counts as that app's icon.
        putCache(panel(), descriptor(version, list));
        for (int i = 0; i < int(list.size()); ++i)
            putIcon(panel(), i, testing::testPng(10, 10, uint8_t(50 + i)), list[size_t(i)]);
    }

    // The test framework makes a new fixture for each test, so the hit counts start at zero. Loops
    // inside one test have to clear them themselves.
    PromoServer server;
    // All three differ in size and shade, so an icon written at the wrong position fails the byte
    // comparison.
    std::vector<std::string> icons{testing::testPng(16, 16, 10), testing::testPng(24, 12, 90),
                                   testing::testPng(8, 8, 200)};
};

// Covers a start with an empty data folder: what lands on disk must equal what the server sent,
// byte for byte, and showing it must cost one request per file.
TEST_P(PromoFlow, AFirstLoadStoresTheTextAndIconsAsReceivedAndShowsThemWithoutASecondDownload) {
    // Whitespace and members the panel does not read are kept in the stored text.
    const std::string text = descriptor(3, apps(3), R"("Comment": "kept as sent",   "Nested": {"a": [1, 2]})");
    server.put("/apps.json", text);
    serveIcons(3);
    start(server.url("/apps.json"));
    // The more-apps page counts as shown from its first tile on, so the title count is awaited
    // too: 3 tiles there, 1 title for a one-app panel.
    ASSERT_TRUE(stepUntil([&] { return shown() && shownTitles().size() == (GetParam() == PanelKind::MoreApps ? 3u : 1u); }))
        << joinedLog();
    // Extra frames give an unwanted second download or a repeated log line the chance to appear
    // before the counts are taken.
    frames(5);

    EXPECT_EQ(cached(panel()), text);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(icon(panel(), i), icons[size_t(i)]) << "icon " << i;
    EXPECT_EQ(server.hits("/apps.json"), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.hits("/icon/" + std::to_string(i) + ".png"), 1);
    EXPECT_EQ(countExact(LogLevel::Info, line("Descriptor downloaded")), 1);
    EXPECT_EQ(countExact(LogLevel::Info, line("First time file load")), 1);
    EXPECT_EQ(countExact(LogLevel::Info, line("data path: " + dataPath(std::string(panel().settingsFile)).string())), 1);
    const auto all = lines();
    // Gives the position of a line in the log, or the log's length if it is missing. A missing
    // "data path" line therefore fails the comparison below instead of passing by accident.
    auto at = [&](const std::string& text) { return std::find(all.begin(), all.end(), line(text)) - all.begin(); };
    EXPECT_LT(at("data path: " + dataPath(std::string(panel().settingsFile)).string()), at("Descriptor downloaded"))
        << "written at the start, before any download";
    if (GetParam() == PanelKind::MoreApps) {
        EXPECT_EQ(shownTitles(), (std::vector<std::string>{"App 0", "App 1", "App 2"})) << "in list order";
    }
    expectOnlyOwnPrefix();
}

// Every case starts from the same complete cache of version 3 with five apps, so only the reply
// differs. A refused reply must leave the text, the icons and the shown app as they were.
TEST_P(PromoFlow, ADownloadedDescriptorIsTakenOnlyWhenItsVersionIsNewer) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool taken;
        std::vector<std::string> lines; // the panel's lines after "Descriptor downloaded"
    };
    const std::string cachedText = descriptor(3, apps(5));
    // Against cached version 3, a 4 is taken while 3 and 2 are refused, even though their lists
    // differ. The last case claims version 9, but its list has the wrong type, so it fails as a
    // whole and the high number does not help it.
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
        // Without a new run the second case would make no request at all, because the descriptor
        // is checked once per run. The log and the hits are emptied so that the counts below
        // belong to this case alone.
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
        // The line that shows a refused reply has been dealt with. The expected lines are empty
        // for the taken and the 404 case, so both are sorted out before back() is called on them.
        const std::string settled = c.taken ? "Failded" : c.status == 404 ? "WWW error: " : c.lines.back();
        if (c.taken) {
            // Waits for the last icon of the new list as well as the new title. The cached file at
            // position 2 is 10 x 10 and icons[2] is 8 x 8, so the two are equal only after the new
            // one was written.
            ASSERT_TRUE(stepUntil([&] {
                return icon(panel(), 2) == icons[2] && shown() && shownTitles().back() == "App " + std::string(
                    GetParam() == PanelKind::MoreApps ? "2" : std::to_string(shownIndex())) + " v4";
            })) << joinedLog();
            frames(5);
            EXPECT_EQ(cached(panel()), c.body);
            // The cache held icons 0 to 4 and the new list ends at 2, so the files at 3 and 4 must
            // be deleted, or a later, longer list could find them at its positions.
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
            // The server does have all five icons, so zero hits means that a refused descriptor
            // starts no icon download.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(server.hits("/icon/" + std::to_string(i) + ".png"), 0);
            if (c.status == 404) {
                EXPECT_EQ(count(line("WWW error: ")), 1);
            } else {
                std::vector<std::string> after;
                bool seen = false;
                for (const std::string& l : lines()) {
                    // The flag is tested before it is set, so "Descriptor downloaded" itself is
                    // left out and only this panel's later lines are gathered, with the prefix cut
                    // off.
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

// One bad icon among three must cost only itself. Each case runs two builds in one run: the first
// with the second icon failing, the next with it served properly.
TEST_P(PromoFlow, AFailedIconIsLoggedSkippedAndFetchedAgainByTheNextBuild) {
    // The limits are small so that the cases stay short: a 3000 ms reply overruns the 1 second
    // time-out, and a body of 80 KiB exceeds the cap of 64 KiB.
    WebRequestLimits limits;
    limits.timeoutSeconds = 1.0;
    limits.maxBodyBytes = 64u << 10;
    useWeb(limits);
    struct Case {
        const char* what;
        std::string path;
        // Called after the default replies are set, so it replaces the 404 for icon 1. The "not
        // found" case does nothing and keeps that 404.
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
        // Needed in each round, because the second half of the previous round put a good picture
        // at this address.
        server.put("/icon/1.png", "", 404);
        server.put("/icon/2.png", icons[2]);
        c.serve();
        start(server.url("/apps.json"));
        // A stored third icon shows that loading went on past the failed second one.
        ASSERT_TRUE(stepUntil([&] { return icon(panel(), 2).has_value() && shown(); })) << joinedLog();
        frames(5);
        EXPECT_EQ(icon(panel(), 0), icons[0]);
        EXPECT_EQ(icon(panel(), 1).has_value(), c.fileKept);
        EXPECT_EQ(icon(panel(), 2), icons[2]) << "the icons after it are still fetched";
        // For the damaged image the download itself succeeds. Only the more-apps page is expected
        // to log a failed load for it, while the one-app panels log nothing. In the other cases
        // each panel logs it once.
        EXPECT_EQ(count(line("Failded to load image")), c.fileKept && GetParam() != PanelKind::MoreApps ? 0 : 1);
        EXPECT_EQ(count(line("WWW error: ")), c.fileKept ? 0 : 1);
        // Whatever is shown never has the failed app's icon.
        for (const std::string& title : shownTitles()) EXPECT_NE(title, "App 1");

        // The same run, the scene again: no descriptor download, only the missing icon.
        server.clearHits();
        server.put("/icon/1.png", icons[1]);
        start(server.url("/apps.json"));
        // A damaged file that was kept meets this condition at once, so the five frames after it
        // are what would let an unwanted request show up.
        ASSERT_TRUE(stepUntil([&] { return c.fileKept || icon(panel(), 1).has_value(); })) << joinedLog();
        frames(5);
        EXPECT_EQ(server.hits("/apps.json"), 0) << "one check per run of the app";
        EXPECT_EQ(server.hits("/icon/0.png"), 0);
        // Having a file on disk is what stops a new fetch, even if its picture does not decode.
        // Only a missing file is requested again.
        EXPECT_EQ(server.hits("/icon/1.png"), c.fileKept ? 0 : 1);
        expectOnlyOwnPrefix();
    }
}

// The cache has to be enough by itself: first while the server is slow to answer, then in a run
// where nothing answers.
TEST_P(PromoFlow, ACachedPanelShowsBeforeASlowDescriptorAndNoNetworkAtAllKeepsItShown) {
    putFullCache(3, apps(3));
    // The reply is held for 1500 ms, so the panel can be seen showing the cache before "Descriptor
    // downloaded" is logged.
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
    // The data folder is kept from the first half, so this run starts from the same cache but with
    // an address where the test's server does not listen.
    start("http://127.0.0.1:9/apps.json");
    ASSERT_TRUE(stepUntil([&] { return shown(); })) << joinedLog();
    ASSERT_TRUE(stepUntilLogged(line("WWW error: "))) << joinedLog();
    frames(5);
    EXPECT_EQ(count(line("WWW error: ")), 1);
    EXPECT_TRUE(shown());
}

// The once-per-run limit applies only when a settings file exists. With nothing stored, each start
// in the same run must ask again.
TEST_P(PromoFlow, WithoutACacheEveryStartTriesAgainAndAnEmptyAddressIsAnErrorLine) {
    server.put("/apps.json", "", 404);
    start(server.url("/apps.json"));
    ASSERT_TRUE(stepUntilLogged(line("WWW error: "))) << joinedLog();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(cached(panel()));
    // Same run, the scene again: no settings file yet, so the start downloads again.
    start(server.url("/apps.json"));
    // The log is not emptied between starts, so the count grows by one for each: 1 after the
    // first, 2 here and 3 after the empty address.
    ASSERT_TRUE(stepUntil([&] { return count(line("WWW error: ")) == 2; })) << joinedLog();
    EXPECT_EQ(server.hits("/apps.json"), 2);

    start("");
    ASSERT_TRUE(stepUntil([&] { return count(line("WWW error: ")) == 3; })) << joinedLog();
    EXPECT_FALSE(shown());
}

// An unreadable cache must behave like no cache: the next good descriptor is stored, and no icon
// file from before is relied on.
TEST_P(PromoFlow, ACachedFileThatNoLongerParsesIsReplacedByTheNextGoodDownload) {
    // The text stops inside the list, so it cannot be parsed although its version can still be
    // read by eye.
    putCache(panel(), "{\"Version\": 3, \"AppsList-Android\": [");
    for (int i = 0; i < 6; ++i) putIcon(panel(), i, "stale icon of some other app");
    server.put("/apps.json", descriptor(1, apps(3)));
    serveIcons(3);
    start(server.url("/apps.json"));
    // Checked right after start() with no frame stepped, so the cache must be read and refused
    // during the start itself.
    EXPECT_EQ(countExact(LogLevel::Error, line("Json parse error")), 1);
    EXPECT_EQ(countExact(LogLevel::Error, line("desciptor is NULL")), 1);
    ASSERT_TRUE(stepUntil([&] { return shown() && icon(panel(), 2) == icons[2]; })) << joinedLog();
    frames(5);
    // Version 1 is taken although the broken text named version 3: a text that did not parse gives
    // no version to compare with.
    EXPECT_EQ(cached(panel()), descriptor(1, apps(3)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(icon(panel(), i), icons[size_t(i)]) << "stale icons are fetched again";
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(icon(panel(), i)) << "stale icons past the list are gone";
    EXPECT_EQ(server.hits("/apps.json"), 1);
}

// Makes each case above three tests, one for each panel, named through panelName.
INSTANTIATE_TEST_SUITE_P(EveryPanel, PromoFlow,
                         ::testing::Values(PanelKind::Window, PanelKind::NativeAd, PanelKind::MoreApps),
                         testing::panelName);

// What a panel shows when the icon files on disk were fetched for other apps than the list in use
// now holds at their positions: never one app's picture over another app's link.
class PromoIconPairing : public EachPanel {
protected:
    // Here the tag reaches the title, the icon address and the store id. list("old", 3)[1] is "old
    // 1" at /old/1.png with com.test.old1, so "old" and "new" share no app, unlike the lists of
    // apps() above.
    std::vector<PromoApp> list(const std::string& tag, int n) const {
        std::vector<PromoApp> out;
        for (int i = 0; i < n; ++i)
            out.push_back({tag + " " + std::to_string(i), server.url("/" + tag + "/" + std::to_string(i) + ".png"),
                           "com.test." + tag + std::to_string(i)});
        return out;
    }
    // Every app the panel shows with a picture, as "title: picture width".
    std::vector<std::string> pictures() const {
        std::vector<std::string> out;
        // The width names the picture: the icon made for "old 1" is 41 pixels wide, so a result
        // such as "new 1: 41" would expose a wrong pairing. An image that is null, disabled or
        // without a sprite counts as no picture.
        auto add = [&](const std::string& title, const Image* image) {
            if (image && image->enabled() && image->textureSprite)
                out.push_back(title + ": " + std::to_string(image->textureSprite->width()));
        };
        if (GetParam() == PanelKind::MoreApps) {
            for (SceneObject* tile : moreApps.content->children()) {
                // A tile marked for destruction can still be among the children, and counting it
                // would report a picture that is on its way out.
                if (tile->destroyRequested()) continue;
                auto* view = tile->getComponent<Brenlow::MoreAppsPage::ItemView>();
                add(view->appName->text, view->icon.get());
            }
            return out;
        }
        const bool window = GetParam() == PanelKind::Window;
        // A closed window shows nothing, even if its image still holds a sprite. The local flag
        // hides the member of the same name, hence this->window.
        if (window && !this->window.window->activeSelf()) return out;
        const Brenlow::PromoHandler* h = window ? static_cast<const Brenlow::PromoHandler*>(this->window.handler)
                                                : nativeAd.handler;
        const int32_t i = window ? this->window.handler->randomNumberofApps : nativeAd.handler->randomNumberofApps;
        // Guards the lookup, since this may be called when no descriptor is loaded or when the
        // pick lies past the end of a shorter list.
        if (h->_currentDesc && i < h->_currentDesc->AppsCount)
            add(h->_currentDesc->Items[size_t(i)].AppTitle.value_or(""), window ? this->window.image : nativeAd.image);
        return out;
    }

    PromoServer server;
};

TEST_P(PromoIconPairing, AnIconFetchedForAnotherAppIsNeverShownForTheAppNowAtItsPosition) {
    // Version 1's apps have 40 + i pixel wide icons; version 2 lists two other apps whose icons
    // cannot be fetched. Each case is the disk as some launch left it.
    struct Case {
        const char* what;
        int cachedVersion;
        bool records; // icon files with the record of version 1's app at their position
    };
    const Case cases[] = {
        {"a refresh to version 2 whose icons fail", 1, true},
        {"killed after storing version 2, before its icons", 2, true},
        {"icons left without records by an earlier launch", 2, false},
    };
    const std::string url = server.url("/apps.json");
    const auto v1 = list("old", 3);
    const auto v2 = list("new", 2);
    server.put("/apps.json", descriptor(2, v2));
    // Only the old addresses are served. Nothing is put under /new/, so both icons of version 2
    // fail in every case.
    for (int i = 0; i < 3; ++i) server.put("/old/" + std::to_string(i) + ".png", testing::testPng(40 + i, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        log.takeRecent();
        freshDataFolder();
        putCache(panel(), descriptor(c.cachedVersion, c.cachedVersion == 1 ? v1 : v2));
        // Three files are written even when the cached list has two apps. With no record, nothing
        // on disk says which app a picture was fetched for, so it must not be used.
        for (int i = 0; i < 3; ++i)
            putIcon(panel(), i, testing::testPng(40 + i, 8), c.records ? std::optional(v1[size_t(i)]) : std::nullopt);
        start(url);
        // Settled: the refresh's two icons failed, or the cached version 2 was found not new.
        ASSERT_TRUE(stepUntil([&] {
            return count("Failded to load image") >= 2 &&
                   (c.cachedVersion == 1 || count("Downloaded version is not new.") > 0);
        })) << joinedLog();
        frames(5);
        // The more-apps page may keep its version 1 tiles during this launch, which is correct as
        // long as an old picture stands beside an old title.
        for (const std::string& shown : pictures()) EXPECT_EQ(shown.rfind("old ", 0), 0u) << shown;
        if (GetParam() != PanelKind::MoreApps) {
            EXPECT_TRUE(pictures().empty()) << "no app of version 2 has its icon";
        }
        // The next launch, offline, from what this one left.
        newRun();
        // Version 2 is on disk by now and the old files do not belong to its apps, so this launch
        // must show no picture on any panel, the more-apps page included.
        start("http://127.0.0.1:9/apps.json");
        ASSERT_TRUE(stepUntilLogged("WWW error: ")) << joinedLog();
        frames(5);
        EXPECT_TRUE(pictures().empty()) << ::testing::PrintToString(pictures());
    }
}

// A 2048 x 1024 icon is fitted to 256 x 128, which takes 256 * 128 * 4 = 131072 bytes. The cap is
// twice that, 262144, so a third icon would bring the page to 393216 and must be left out.
TEST_P(PromoIconPairing, IconsAreFittedWithinTheirSideAndAPanelHoldsNoMoreThanItsCap) {
    const std::string url = server.url("/apps.json");
    const auto apps = list("big", 3);
    server.put("/apps.json", descriptor(1, apps));
    for (int i = 0; i < 3; ++i) server.put("/big/" + std::to_string(i) + ".png", testing::testPng(2048, 1024));
    start(url);
    // The three handlers have different types, so the branches are cast to their shared base. The
    // handler exists only after start(), and the cap is set before any frame is stepped, so it is
    // in place when the downloaded icons are used.
    Brenlow::PromoHandler* h = GetParam() == PanelKind::Window     ? static_cast<Brenlow::PromoHandler*>(window.handler)
                               : GetParam() == PanelKind::NativeAd ? static_cast<Brenlow::PromoHandler*>(nativeAd.handler)
                                                                   : moreApps.handler;
    // Room for two fitted icons (256 x 128) and no more.
    h->iconBytesCap = 2 * 256 * 128 * 4;
    // Position 2 is the third icon, the first one that no longer fits.
    const std::string capLine = "icon " + Brenlow::iconFileName(panel(), 2) + ": the panel's icons would hold more than";
    ASSERT_TRUE(stepUntil([&] {
        return !pictures().empty() && (GetParam() != PanelKind::MoreApps || count(capLine) > 0);
    })) << joinedLog();
    frames(10);
    std::vector<std::string> want{"big 0: 256", "big 1: 256"};
    // A one-app panel picks at random, so its title is taken from the result and the width check
    // below does the real testing.
    if (GetParam() != PanelKind::MoreApps) want = {pictures().at(0)};
    EXPECT_EQ(pictures(), want);
    for (const std::string& shown : pictures()) EXPECT_EQ(shown.substr(shown.size() - 3), "256");
    // A one-app panel shows a single picture, which fits the cap, so no such line is expected from
    // it.
    EXPECT_EQ(count(capLine), GetParam() == PanelKind::MoreApps ? 1 : 0);
}

// Runs both pairing cases for each of the three panels, under the same naming as the suite above.
INSTANTIATE_TEST_SUITE_P(EveryPanel, PromoIconPairing,
                         ::testing::Values(PanelKind::Window, PanelKind::NativeAd, PanelKind::MoreApps),
                         testing::panelName);

} // namespace
} // namespace stuntline
