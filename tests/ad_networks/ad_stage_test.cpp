// The ad stage: how each format ends and when its end is reported, the close button's delay on the
// unscaled clock, one advertisement at a time with its placement, and the presses it takes.

#include "platform/ads/ad_overlay_layout.h"
#include "platform/ads/ad_stage.h"
#include "platform/ads/ad_stage_snapshot.h"
#include "support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <vector>

namespace stuntline::testing {
namespace {

// Drives an AdStage on its own, with no network behind it, through a headless engine that steps it
// as one of its services. present() puts an advertisement up whose onEnd appends to ends; a test
// then closes, finishes or presses, or lets frames pass, and compares ends with the outcomes it
// expects. The stage reports an end in a later frame and not inside the call that caused it, so a
// frame has to run between an action and the check of ends. Banners go through the same stage but
// can be up beside the game.
class Stage : public EngineFixture {
protected:
    // The engine belongs to the base class and outlives the stage, which is a member here. The
    // destructor therefore takes the service out first; otherwise the engine would be left with a
    // service that no longer exists.
    Stage() { engine.addService(stage); }
    ~Stage() override { engine.removeService(stage); }

    // Presents an advertisement of `format` that records how it ended.
    bool present(AdFormat format, AdNetwork network = AdNetwork::AdMob, std::optional<std::string> location = {}) {
        AdStage::Presentation p;
        p.network = network;
        p.format = format;
        p.location = std::move(location);
        // One second, so that a video plays out in 60 frames of 1/60 s. An interstitial carries
        // the value too but does not end by it.
        p.videoSeconds = 1.0;
        p.onEnd = [this](AdEnd how) { ends.push_back(how); };
        return stage.present(std::move(p));
    }

    // Frames of 1/60 s covering `seconds`, and one more.
    void runFor(double seconds) { frames(int(std::ceil(seconds * 60.0 - 1e-6)) + 1); }

    AdStage stage{engine.clock()};
    std::vector<AdEnd> ends;
    const glm::vec2 canvas{1280.0f, 720.0f};
    // Built from the same canvas that the presses are given with, so a button's centre in the
    // layout is a point where the stage finds that button. The origin is the middle of the canvas.
    const AdOverlayLayout layout = AdOverlayLayout::forCanvas(canvas);
};

TEST_F(Stage, EachFormatEndsAsThePlayerOrItsLengthDecides) {
    enum class Action { Close, Finish, PlayOut };
    struct Case {
        AdFormat format;
        Action action;
        AdEnd expected;
    };
    // An interstitial reports Closed for close() and finish() alike, and has no PlayOut row
    // because it does not end by itself. The two video formats tell them apart: close() gives
    // Skipped, while finish() and playing to the end both give Finished.
    const Case cases[] = {
        {AdFormat::Interstitial, Action::Close, AdEnd::Closed},   {AdFormat::Interstitial, Action::Finish, AdEnd::Closed},
        {AdFormat::Video, Action::Close, AdEnd::Skipped},         {AdFormat::Video, Action::Finish, AdEnd::Finished},
        {AdFormat::Video, Action::PlayOut, AdEnd::Finished},      {AdFormat::Rewarded, Action::Close, AdEnd::Skipped},
        {AdFormat::Rewarded, Action::Finish, AdEnd::Finished},    {AdFormat::Rewarded, Action::PlayOut, AdEnd::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(adFormatName(c.format)) + " / action " + std::to_string(int(c.action)));
        // Emptied for each row, so the comparison below also proves that the row reported exactly
        // one end.
        ends.clear();
        ASSERT_TRUE(present(c.format));
        frames(1);
        if (c.action == Action::Close) {
            ASSERT_TRUE(stage.close());
        }
        if (c.action == Action::Finish) {
            ASSERT_TRUE(stage.finish());
        }
        if (c.action != Action::PlayOut) {
            EXPECT_FALSE(stage.showing()) << "off the screen at once";
            EXPECT_TRUE(ends.empty()) << "reported in the next services phase, not inside the call";
        }
        // The video lasts 60 frames; 61 here and the one already run make 62, enough to pass its
        // end and have it reported. After close() or finish() a single frame brings the report.
        frames(c.action == Action::PlayOut ? 61 : 1);
        EXPECT_FALSE(stage.showing());
        EXPECT_EQ(ends, std::vector<AdEnd>{c.expected});
    }
    // Ten more seconds in which a second report would show up. The one entry left is the last
    // row's, since ends was emptied before it.
    frames(600);
    EXPECT_EQ(ends.size(), 1u) << "each ends once";
}

TEST_F(Stage, AnInterstitialWaitsForItsCloseButtonOnTheUnscaledClockAndNeverEndsByItself) {
    engine.setTimeScale(0.0f); // the pause placement stops the game clock
    ASSERT_TRUE(present(AdFormat::Interstitial));
    // runFor() adds at most two frames (0.033 s) to what it is asked for, so this stops at least
    // 0.067 s short of the delay. The 0.2 s further down then carries the clock past it.
    runFor(AdStage::kCloseDelay - 0.1);
    EXPECT_FALSE(stage.showing()->closeAvailable);
    EXPECT_TRUE(stage.pointerDown(layout.closeButton.centre, canvas)) << "the press is the stage's all the same";
    EXPECT_TRUE(stage.showing()) << "no close button yet";
    runFor(0.2);
    EXPECT_TRUE(stage.showing()->closeAvailable);
    // A minute with nobody pressing shows that the interstitial stays up until it is closed.
    runFor(60.0);
    ASSERT_TRUE(stage.showing());
    EXPECT_TRUE(stage.pointerDown(layout.closeButton.centre, canvas));
    frames(1);
    EXPECT_EQ(ends, std::vector<AdEnd>{AdEnd::Closed});
}

TEST_F(Stage, PressesAndTheBackKeyGoToTheStageWhileAnAdvertisementIsUp) {
    EXPECT_FALSE(stage.pointerDown({0, 0}, canvas)) << "nothing up: the game's";
    EXPECT_FALSE(stage.backKey());
    EXPECT_FALSE(stage.close());
    EXPECT_FALSE(stage.finish());

    ASSERT_TRUE(present(AdFormat::Rewarded));
    EXPECT_TRUE(stage.takesInput());
    EXPECT_TRUE(stage.pointerDown({-300, 0}, canvas)) << "the cover takes presses anywhere";
    // The return value says who owns the press, not whether it did anything: this one is taken,
    // yet the video goes on.
    EXPECT_TRUE(stage.pointerDown(layout.closeButton.centre, canvas)) << "a rewarded video has no close button";
    EXPECT_TRUE(stage.showing());
    EXPECT_TRUE(stage.pointerDown(layout.skipButton.centre, canvas));
    frames(1);
    EXPECT_EQ(ends, std::vector<AdEnd>{AdEnd::Skipped});

    ASSERT_TRUE(present(AdFormat::Video));
    EXPECT_TRUE(stage.backKey()) << "taken, though a plain video has no button to press";
    // The skip button's place does nothing for a plain video, so it stays up and ends as Finished
    // when its second has passed. runFor(1.1) is 67 frames against the 60 it needs.
    EXPECT_TRUE(stage.pointerDown(layout.skipButton.centre, canvas));
    EXPECT_TRUE(stage.showing());
    runFor(1.1);
    ASSERT_TRUE(present(AdFormat::Interstitial));
    runFor(AdStage::kCloseDelay + 0.05);
    // With the delay over, the back key does what the close button would, and the end is reported
    // as Closed.
    EXPECT_TRUE(stage.backKey());
    frames(1);
    EXPECT_EQ(ends, (std::vector<AdEnd>{AdEnd::Skipped, AdEnd::Finished, AdEnd::Closed}));
    EXPECT_FALSE(stage.takesInput());
}

TEST_F(Stage, OneAdvertisementAtATimeEachRecordedWithItsPlacementAndLocation) {
    {
        // The placement is noted when the advertisement is presented. It stays in that record
        // after the scope has gone, as the first entry of the dump shows, while the rewarded video
        // presented later has none.
        AdStage::PlacementScope scope(stage, "GameEnd");
        ASSERT_TRUE(present(AdFormat::Interstitial, AdNetwork::Chartboost, "GameLoopEnd"));
        EXPECT_FALSE(present(AdFormat::Video, AdNetwork::VideoNet)) << "refused while one is up";
    }
    EXPECT_FALSE(stage.placement()) << "the scope ends with the caller's step";
    stage.finish();
    frames(1);
    ASSERT_TRUE(present(AdFormat::Rewarded, AdNetwork::VideoNet));

    auto dump = adStageSnapshot(stage);
    EXPECT_EQ(dump["showing"], (nlohmann::ordered_json{{"network", "videonet"},
                                                       {"format", "rewarded"},
                                                       {"placement", nullptr},
                                                       {"location", nullptr}}));
    // The refused video left no entry: the list holds the advertisements that went up, in order.
    ASSERT_EQ(dump["shown"].size(), 2u);
    EXPECT_EQ(dump["shown"][0], (nlohmann::ordered_json{{"network", "chartboost"},
                                                        {"format", "interstitial"},
                                                        {"placement", "GameEnd"},
                                                        {"location", "GameLoopEnd"}}));
    EXPECT_EQ(dump["shown"][1], dump["showing"]);
    EXPECT_EQ(dump["banner"], nullptr);
    // Presenting counts no request, so all four stay at zero here, where no network loads
    // anything.
    EXPECT_EQ(dump["requests"], (nlohmann::ordered_json{{"admob", 0}, {"chartboost", 0}, {"applovin", 0}, {"videonet", 0}}));
}

TEST_F(Stage, AnEndThatPresentsTheNextAdvertisementGetsItUp) {
    AdStage::Presentation first;
    first.format = AdFormat::Interstitial;
    // This presents from inside the report of the first one's end. With one advertisement allowed
    // at a time, it succeeds only because the first has already made way when its onEnd is called.
    first.onEnd = [this](AdEnd) { EXPECT_TRUE(present(AdFormat::Video)); };
    ASSERT_TRUE(stage.present(std::move(first)));
    stage.close();
    frames(1);
    ASSERT_TRUE(stage.showing());
    EXPECT_EQ(stage.showing()->record.format, AdFormat::Video);
}

TEST_F(Stage, VisibleBannersTakeThePressesThatLandOnThemAtTheirPosition) {
    struct Case {
        const char* position;
        glm::vec2 centre; // of a 320x50 dp banner on the reference canvas
    };
    // The canvas reaches from -640 to 640 and from -360 to 360, and a dp is two units, so 320x50
    // dp is 640x100. "Bottom" is then centred at -360 + 50 = -310, and "TopLeft" at -640 + 320 =
    // -320 across and 360 - 50 = 310 up.
    const Case cases[] = {{"Bottom", {0, -310}},     {"Top", {0, 310}},         {"TopLeft", {-320, 310}},
                          {"TopRight", {320, 310}}, {"BottomLeft", {-320, -310}}, {"BottomRight", {320, -310}},
                          {"Center", {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        AdBanner b;
        b.position = c.position;
        b.visible = true;
        CanvasRect r = bannerRect(b, canvas);
        EXPECT_EQ(r.centre, c.centre);
        EXPECT_EQ(r.size, glm::vec2(640, 100));
    }
    AdBanner full;
    // A width of 0 means the whole canvas. The height is 32 dp, or 64 units, so at the top the
    // centre lies at 360 - 32 = 328.
    full.sizeDp = {0, 32};
    full.offset = glm::vec2(0, 0);
    EXPECT_EQ(bannerRect(full, canvas).centre, glm::vec2(0, 328)) << "full width, at the top left offset";
    AdBanner huge;
    // 728 dp would be 1456 units, wider than the canvas's 1280.
    huge.sizeDp = {728, 90};
    EXPECT_EQ(bannerRect(huge, canvas).size.x, 1280.0f) << "clamped to the canvas";

    AdBanner b;
    b.position = "Bottom";
    // The id is the handle to the banner on the stage: showing it and removing it both go through
    // the id.
    int id = stage.addBanner(b);
    EXPECT_FALSE(stage.pointerDown({0, -310}, canvas)) << "a hidden banner takes nothing";
    stage.banner(id)->visible = true;
    EXPECT_TRUE(stage.pointerDown({0, -310}, canvas));
    EXPECT_FALSE(stage.pointerDown({0, 0}, canvas));
    EXPECT_FALSE(stage.takesInput()) << "a banner leaves the rest of the screen to the game";
    stage.removeBanner(id);
    EXPECT_FALSE(stage.pointerDown({0, -310}, canvas));
}

} // namespace
} // namespace stuntline::testing
