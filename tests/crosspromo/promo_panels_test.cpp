// What each promo panel shows: the promo window's and the native-ad panel's pick and buttons, the
// more-apps page's tiles, its built-in list and its button; descriptors read through file://
// addresses or from the loopback server.

#include "crosspromo/promo_fixture.h"
#include "crosspromo/promo_server.h"
#include "crosspromo/test_png.h"

namespace stuntline {
namespace {

using Brenlow::MoreAppsPage::MoreAppsScrollController;
using Brenlow::SelfCrossPromo::NativeAdsHandler;
using Brenlow::SelfCrossPromo::SelfCrossPromotionHandler;
using testing::descriptor;
using testing::kOwnId;
using testing::kPrefix;
using testing::PromoApp;
using testing::PromoServer;

// Most cases publish a descriptor as a local file, build one or more panels from its address, step
// frames until the panels settle, then tap buttons and compare the links that were opened.
class PromoPanels : public testing::PromoTest {
protected:
    // publish() writes its pictures into this folder, so it is made before any case runs.
    PromoPanels() { std::filesystem::create_directories(scratch / "icons"); }

    // A descriptor file, and a picture for every icon address under icons/ (others are the case's).
    std::string publish(int version, const std::vector<PromoApp>& apps, const std::string& file = "apps.json") {
        // The picture's width follows the position in the list, not the app's number: position 2
        // gets 18 pixels, and app(3) listed first gets 16. Addresses outside icons/ are skipped so
        // that a case can supply a broken file or none.
        for (size_t i = 0; i < apps.size(); ++i)
            if (apps[i].iconUrl.rfind("icons/", 0) == 0)
                writeFile(scratch / apps[i].iconUrl, testing::testPng(16 + int(i), 16, uint8_t(40 * i)));
        // Publishing again under the same name overwrites the file, so an address handed out
        // earlier then delivers the new version. The refresh cases rely on this.
        writeFile(scratch / file, descriptor(version, apps));
        return "file://" + (scratch / file).string();
    }
    // Without an id the app gets one from its number, so app(2) is "App 2" with com.test.app2.
    // Passing an id changes only the store page.
    static PromoApp app(int i, const std::string& id = "") {
        return {"App " + std::to_string(i), "icons/" + std::to_string(i) + ".png",
                id.empty() ? "com.test.app" + std::to_string(i) : id};
    }
    static std::string link(const std::string& id) { return kPrefix + id; }
    // Counts the bindings, because boundTo() alone would not reveal a store action that was bound
    // twice and would open two pages on one tap.
    static int boundCount(const Button& b, std::string_view label) {
        return int(std::count_if(b.actions().begin(), b.actions().end(),
                                 [&](const Button::Action& a) { return a.label == label; }));
    }
    // Tiles already marked for destruction are passed over, so a tap cannot land on an old tile
    // with the same label. Returns false when no live tile has it.
    static bool tapLabel(SceneObject& content, const std::string& label) {
        for (SceneObject* tile : content.children())
            if (!tile->destroyRequested())
                if (auto* view = tile->getComponent<Brenlow::MoreAppsPage::ItemView>(); view && view->btn->boundTo(label))
                    return view->btn->tap();
        return false;
    }
};

// Checks that both buttons follow the pick, first after a first load and then after a refresh in
// which the cached pick is replaced.
TEST_F(PromoPanels, ThePromoWindowsButtonsOpenOnlyTheChosenAppsPageAcrossARefresh) {
    const std::string url = publish(1, {app(0), app(1), app(2)});
    Window w;
    launch([&](Scene& scene) {
        w = buildWindow(scene, url);
        // Stands for an action the scene put on the button itself. It must still run after the
        // handler adds its own.
        w.play->bind("Scene.Click", [this] { links.opened.push_back("scene click"); });
    });
    ASSERT_TRUE(stepUntil([&] { return w.window->activeSelf(); })) << joinedLog();
    frames(3);
    EXPECT_EQ(count("SelfCrossPromo: Descriptor downloaded"), 1) << "a first load's build makes no second check";
    const std::string first = w.handler->id;
    EXPECT_EQ(first, "com.test.app" + std::to_string(w.handler->randomNumberofApps));
    // Widths are 16, 17 and 18 for positions 0 to 2, so the width proves that the picture belongs
    // to the picked app.
    EXPECT_EQ(w.image->textureSprite->width(), 16 + w.handler->randomNumberofApps) << "the chosen app's own icon";
    ASSERT_TRUE(w.play->tap());
    ASSERT_TRUE(w.ok->tap());
    // The play button gives the scene's click and then the link, and the ok button gives the link
    // alone.
    EXPECT_EQ(links.opened, (std::vector<std::string>{"scene click", link(first), link(first)}));

    // A newer descriptor in the next run: the window opens again with the new pick only.
    newRun();
    links.opened.clear();
    w.window->setActive(false);
    publish(2, {app(3, "org.other.three"), app(4, "org.other.four")});
    launch([&](Scene& scene) { w = buildWindow(scene, url); });
    // The window may first show the cached version 1, so the version and the id are both awaited:
    // the new descriptor alone would not prove that a new pick was made.
    ASSERT_TRUE(stepUntil([&] { return w.handler->_currentDesc && w.handler->_currentDesc->Version == 2 &&
                                       w.handler->id.rfind("org.other.", 0) == 0; }))
        << joinedLog();
    frames(3);
    EXPECT_TRUE(w.window->activeSelf());
    // Exactly one store action on each button means that the cached pick's action was taken off
    // when the new one was bound.
    EXPECT_EQ(boundCount(*w.play, SelfCrossPromotionHandler::kOpenStoreLabel), 1);
    EXPECT_EQ(boundCount(*w.ok, SelfCrossPromotionHandler::kOpenStoreLabel), 1);
    w.play->tap();
    EXPECT_EQ(links.opened, std::vector<std::string>{link(w.handler->id)});
}

// A list holding only the game itself leaves no other app to pick, so both panels must still work,
// but without a picture.
TEST_F(PromoPanels, TheGameItselfIsShownWithoutItsImageAndItsButtonsOpenItsOwnPage) {
    const std::string url = publish(1, {app(0, kOwnId)});
    Window w;
    NativeAd n;
    launch([&](Scene& scene) {
        w = buildWindow(scene, url);
        n = buildNativeAd(scene, url);
    });
    // The ad is judged ready by its button, since its image stays disabled here and would never
    // signal anything.
    ASSERT_TRUE(stepUntil([&] { return w.window->activeSelf() && n.play->boundTo(NativeAdsHandler::kOpenStoreLabel); }))
        << joinedLog();
    EXPECT_FALSE(w.image->enabled());
    EXPECT_FALSE(n.image->enabled());
    EXPECT_TRUE(icon(Brenlow::kSelfCrossPromoPanel, 0)) << "its icon is still fetched";
    w.play->tap();
    n.play->tap();
    EXPECT_EQ(links.opened, (std::vector<std::string>{link(kOwnId), link(kOwnId)}));
}

// An empty list and a list without a usable icon must end the same way, and neither may stop the
// version check that closes the build.
TEST_F(PromoPanels, WithNothingToShowTheWindowStaysClosedTheAdHidesAndTheCheckStillRuns) {
    struct Case {
        const char* what;
        std::vector<PromoApp> apps;
    };
    const Case cases[] = {
        {"an empty list", {}},
        {"no icon decodes", {{"Broken", "broken.png", "com.test.broken"}, {"No icon", "", "com.test.none"}}},
    };
    // The bytes begin with the PNG signature but no image follows, so the file passes for a PNG at
    // first sight and fails only when decoded.
    writeFile(scratch / "broken.png", "\x89PNG\r\n\x1a\nbroken");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        log.takeRecent();
        // The file is named after the case, so each round has its own address.
        const std::string url = publish(1, c.apps, std::string(c.what) + ".json");
        // Cached already, so the closing check is the build's own.
        putCache(Brenlow::kSelfCrossPromoPanel, descriptor(1, c.apps));
        putCache(Brenlow::kNativeAdsPanel, descriptor(1, c.apps));
        Window w;
        NativeAd n;
        launch([&](Scene& scene) {
            w = buildWindow(scene, url);
            n = buildNativeAd(scene, url);
        });
        // Each of the two panels writes this line once, so a count of 2 means that both have
        // finished their check.
        ASSERT_TRUE(stepUntil([&] { return count("Downloaded version is not new.") == 2; })) << joinedLog();
        EXPECT_FALSE(w.window->activeSelf());
        EXPECT_FALSE(w.play->boundTo(SelfCrossPromotionHandler::kOpenStoreLabel));
        EXPECT_FALSE(n.image->enabled());
        EXPECT_FALSE(n.play->object().activeSelf());
        EXPECT_FALSE(n.play->boundTo(NativeAdsHandler::kOpenStoreLabel));
    }
}

// Only the last of seven apps has a usable icon, so whichever is picked first, the window has to
// end on com.test.app6.
TEST_F(PromoPanels, AChosenAppWithoutAUsableIconGivesWayToOneWithAnIcon) {
    writeFile(scratch / "broken.png", "not an image");
    std::vector<PromoApp> apps;
    for (int i = 0; i < 6; ++i) apps.push_back({"Broken " + std::to_string(i), "broken.png", "com.test.b" + std::to_string(i)});
    apps.push_back(app(6));
    const std::string url = publish(1, apps);
    // Several seeds are tried because a single one might pick the good app straight away and leave
    // the fallback untested. The data folder is kept, so later rounds start from the cache.
    for (uint32_t s = 1; s <= 4; ++s) {
        SCOPED_TRACE(s);
        newRun();
        // Set before the launch, so that the panel built there draws its pick from it.
        seed = s;
        Window w;
        launch([&](Scene& scene) { w = buildWindow(scene, url); });
        ASSERT_TRUE(stepUntil([&] { return w.window->activeSelf(); })) << joinedLog();
        EXPECT_EQ(w.handler->id, "com.test.app6");
        EXPECT_TRUE(w.image->textureSprite);
    }
}

// The ad's counterpart to the window's refresh case, with one app in each version so that the
// picks are known beforehand.
TEST_F(PromoPanels, TheNativeAdPanelOpensOnlyItsNewPickAfterARefresh) {
    const std::string url = publish(1, {app(0)});
    NativeAd n;
    n.handler = nullptr;
    launch([&](Scene& scene) { n = buildNativeAd(scene, url); });
    ASSERT_TRUE(stepUntil([&] { return n.play->boundTo(NativeAdsHandler::kOpenStoreLabel); })) << joinedLog();
    newRun();
    publish(2, {app(1, "com.test.new")});
    launch([&](Scene& scene) { n = buildNativeAd(scene, url); });
    // The cached com.test.app0 may be shown first, so waiting for a bound button would not be
    // enough here. The id tells the two picks apart.
    ASSERT_TRUE(stepUntil([&] { return n.handler->id == "com.test.new"; })) << joinedLog();
    frames(2);
    EXPECT_EQ(boundCount(*n.play, NativeAdsHandler::kOpenStoreLabel), 1);
    n.play->tap();
    EXPECT_EQ(links.opened, std::vector<std::string>{link("com.test.new")});
    EXPECT_TRUE(n.image->enabled());
    EXPECT_FALSE(icon(Brenlow::kNativeAdsPanel, 1)) << "past the new list's end";
}

// Follows the built-in list when the download fails: its tiles are there before any frame is
// stepped and stay, while the loader component that made them goes away.
TEST_F(PromoPanels, TheBuiltInListShowsAtOnceWithoutTheGameAndGoesAfterATenthOfASecond) {
    MoreApps m;
    launch([&](Scene& scene) {
        m = buildMoreApps(scene, "http://127.0.0.1:9/apps.json",
                          {{"Stuntline", "", kOwnId}, {"Harbor", "", "com.test.harbor"}, {"Sky", "", "com.test.sky"}});
    });
    EXPECT_EQ(tileNames(m), (std::vector<std::string>{"Harbor", "Sky"}));
    // Labels number the tiles, not the list entries. The game itself is first in the list and gets
    // no tile, so Harbor, the second entry, has label 0.
    EXPECT_EQ(tileLabels(m), (std::vector<std::string>{MoreAppsScrollController::openStoreLabel(0),
                                                       MoreAppsScrollController::openStoreLabel(1)}));
    EXPECT_TRUE(m.moreAppsBtn->object().activeSelf());
    // Still present right after the launch. It must be gone after the frames stepped below.
    EXPECT_TRUE(m.handler->object().getComponent<Brenlow::MoreAppsPage::ItemLoader>());
    ASSERT_TRUE(stepUntilLogged("MoreAppsPage: WWW error: ")) << joinedLog();
    frames(12);
    EXPECT_FALSE(m.handler->object().getComponent<Brenlow::MoreAppsPage::ItemLoader>());
    EXPECT_EQ(count("MoreAppsPage: WWW error: "), 1);
    EXPECT_EQ(tileNames(m), (std::vector<std::string>{"Harbor", "Sky"}));
    // Label 1 is the second tile, so Sky's page must open, although Sky is the third entry in the
    // list.
    ASSERT_TRUE(tapLabel(*m.content, "MoreAppsScrollController.OpenStore 1"));
    EXPECT_EQ(links.opened, std::vector<std::string>{link("com.test.sky")});
}

// The switch from built-in to downloaded tiles must leave no moment with an empty page, so the
// states between are checked as well as the last one.
TEST_F(PromoPanels, DownloadedTilesReplaceTheBuiltInOnesOneByOneAsTheirIconsArrive) {
    PromoServer server;
    std::vector<PromoApp> apps{{"A", server.url("/a.png"), "com.test.a"},
                               {"Self", server.url("/self.png"), kOwnId},
                               {"B", server.url("/b.png"), "com.test.b"}};
    server.put("/apps.json", descriptor(1, apps));
    // The two 400 ms delays spread the icons out in time. With instant replies the states with
    // only the built-in tile, or only "A", could pass unseen.
    server.put("/a.png", testing::testPng(8, 8), 200, 400);
    server.put("/self.png", testing::testPng(8, 8));
    server.put("/b.png", testing::testPng(8, 8), 200, 400);
    MoreApps m;
    launch([&](Scene& scene) { m = buildMoreApps(scene, server.url("/apps.json"), {{"Built-in", "", "com.test.x"}}); });
    // The request has reached the server but its reply is still held back, so the built-in tile
    // must be in place at this point.
    ASSERT_TRUE(stepUntil([&] { return server.hits("/a.png") == 1; }));
    EXPECT_EQ(tileNames(m), std::vector<std::string>{"Built-in"}) << "until the first icon is on disk";
    // The comparison is exact: the built-in tile has to go as the first downloaded one comes, and
    // "B" must not be there yet.
    ASSERT_TRUE(stepUntil([&] { return tileNames(m) == std::vector<std::string>{"A"}; })) << joinedLog();
    ASSERT_TRUE(stepUntil([&] { return tileNames(m) == std::vector<std::string>{"A", "B"}; })) << joinedLog();
    EXPECT_EQ(server.hits("/self.png"), 1) << "the game's own icon is fetched, it just gets no tile";
    EXPECT_EQ(tileLabels(m), (std::vector<std::string>{"MoreAppsScrollController.OpenStore 0",
                                                       "MoreAppsScrollController.OpenStore 1"}));
    // "B" is at position 2 in the list but has label 1, as the game's own entry is skipped. The
    // tap proves that label and link still match.
    ASSERT_TRUE(tapLabel(*m.content, "MoreAppsScrollController.OpenStore 1"));
    EXPECT_EQ(links.opened, std::vector<std::string>{link("com.test.b")});
    EXPECT_TRUE(m.moreAppsBtn->object().activeSelf());
}

// The button must be visible exactly when at least one tile is, whether the tiles are new or kept
// from the cached version.
TEST_F(PromoPanels, TheMoreAppsButtonFollowsTheTiles) {
    struct Case {
        const char* what;
        std::vector<PromoApp> builtIn;
        std::vector<PromoApp> apps; // version 2, refreshing a cache of version 1 with app 9
        bool iconsFail;
        std::vector<std::string> tiles;
    };
    // Failed icons and an empty list both keep the old "App 9" tile, and the built-in entry does
    // not appear beside it. A list with only the game itself clears the page, so the button goes
    // too.
    const Case cases[] = {
        {"every icon of a refresh fails", {}, {{"A", "missing-a.png", "com.test.a"}, {"B", "missing-b.png", "com.test.b"}},
         true, {"App 9"}},
        {"only the game itself", {}, {{"Self", "icons/0.png", kOwnId}}, false, {}},
        {"an empty list", {{"Built-in", "", "com.test.x"}}, {}, false, {"App 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        log.takeRecent();
        freshDataFolder();
        const std::string url = publish(2, c.apps, "apps.json");
        putCache(Brenlow::kMoreAppsPanel, descriptor(1, {app(9)}));
        putIcon(Brenlow::kMoreAppsPanel, 0, testing::testPng(8, 8), app(9), url);
        MoreApps m;
        launch([&](Scene& scene) { m = buildMoreApps(scene, url, c.builtIn); });
        // When the icons fail, the expected tile is already there from the cache, so the wait also
        // counts the two failure lines. Otherwise it could end before the downloads were tried.
        ASSERT_TRUE(stepUntil([&] {
            return m.handler->_currentDesc && m.handler->_currentDesc->Version == 2 && tileNames(m) == c.tiles &&
                   (!c.iconsFail || count("Failded") == int(c.apps.size()));
        })) << joinedLog();
        frames(5);
        // Storing the descriptor does not depend on its icons: version 2 is kept even when neither
        // icon could be loaded.
        EXPECT_EQ(cached(Brenlow::kMoreAppsPanel), descriptor(2, c.apps)) << "the new descriptor is stored";
        EXPECT_EQ(tileNames(m), c.tiles);
        EXPECT_EQ(m.moreAppsBtn->object().activeSelf(), !c.tiles.empty());
        EXPECT_EQ(count("MoreAppsPage: Failded to load image"), c.iconsFail ? int(c.apps.size()) : 0);
    }
}

// No built-in list is passed here, so nothing can fill the page until the first icon has been
// loaded.
TEST_F(PromoPanels, WithoutAnItemLoaderTheButtonWaitsForTheFirstTile) {
    const std::string url = publish(1, {app(0)});
    MoreApps m;
    launch([&](Scene& scene) { m = buildMoreApps(scene, url); });
    // Checked before any frame is stepped, while the page is still empty. A button visible now
    // would open a page without tiles.
    EXPECT_FALSE(m.moreAppsBtn->object().activeSelf());
    EXPECT_TRUE(tileNames(m).empty());
    ASSERT_TRUE(stepUntil([&] { return m.moreAppsBtn->object().activeSelf(); })) << joinedLog();
    EXPECT_EQ(tileNames(m), std::vector<std::string>{"App 0"});
}

// The id comes from a downloaded descriptor and is placed into a link, so characters with a
// meaning in links must reach the store as plain text.
TEST_F(PromoPanels, AStoreIdWithLinkCharactersOnlyFillsTheId) {
    const std::string url = publish(1, {app(0, "x&referrer=evil#frag")});
    MoreApps m;
    launch([&](Scene& scene) { m = buildMoreApps(scene, url); });
    ASSERT_TRUE(stepUntil([&] { return !tileNames(m).empty(); })) << joinedLog();
    ASSERT_TRUE(tapLabel(*m.content, "MoreAppsScrollController.OpenStore 0"));
    // The & becomes %26, the = becomes %3D and the # becomes %23. Left as they are, the first
    // would begin another query parameter and the last would cut off the rest as a fragment.
    EXPECT_EQ(links.opened, std::vector<std::string>{link("x%26referrer%3Devil%23frag")});
}

} // namespace
} // namespace stuntline
