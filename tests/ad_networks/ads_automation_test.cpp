// The networks as the engine's services, and the automation's hold on them: the ads commands and
// the dump's ads object.

#include "ad_networks_fixture.h"

#include "platform/app/ads_command.h"
#include "platform/app/automation_driver.h"
#include "platform/app/state_dump.h"
#include "platform/core/scene.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace stuntline::testing {
namespace {

// Tests mix scripts with direct calls to the networks: each run() steps the same engine, so what a
// script leaves loaded or showing is still there for the next one.
class AdsAutomation : public AdNetworksFixture {
protected:
    // Runs `script` to its end (or its exit); returns the exit status, or -1 when it finished.
    int run(const std::string& script) {
        // The driver lives for one script, but `out` and `err` belong to the fixture and collect
        // the text of every run until a test clears them.
        AutomationDriver driver(engine, out, err);
        addAdsCommand(driver, err);
        // A script with a bad line is refused here, before any frame is stepped, and reported as
        // -2.
        if (!driver.load(script)) return -2;
        // The cap turns a script that never ends into a -3 instead of a hanging test. The negative
        // results stay apart from a script's own exit status, such as the 3 of a failed command.
        for (int i = 0; i < 100000; ++i) {
            // The script acts before each frame, and a finished script gets no further step.
            // Commands whose effect comes a frame later therefore need a "frames" line after them.
            auto status = driver.beforeFrame();
            if (status == AutomationDriver::Status::Exit) return driver.exitCode();
            if (status == AutomationDriver::Status::Finished) return -1;
            engine.step();
        }
        return -3;
    }
    // Takes the last line that is not empty, because `out` still holds the dumps of earlier runs.
    // This relies on a dump being written as one line.
    nlohmann::json lastDump() {
        std::string line, last;
        std::istringstream in(out.str());
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return nlohmann::json::parse(last);
    }
    std::ostringstream out, err;
};

TEST_F(AdsAutomation, TheNetworksAreTheEnginesServicesUntilTheyGo) {
    make();
    EXPECT_EQ(engine.service<AdNetworks>(), networks.get());
    EXPECT_EQ(engine.service<AdStage>(), &networks->stage());
    EXPECT_EQ(engine.service<CanvasCover>(), &networks->stage()) << "its banners are insets of the layout";
    EXPECT_EQ(engine.service<AdMobSdk>(), &networks->admob());
    EXPECT_EQ(engine.service<ChartboostSdk>(), &networks->chartboost());
    EXPECT_EQ(engine.service<AppLovinSdk>(), &networks->applovin());
    EXPECT_EQ(engine.service<VideoNetSdk>(), &networks->videoNet());
    networks->chartboost().cacheInterstitial("Static");
    // The fixture's latency of 0.5 s is 30 frames; one more leaves room for the answer. The test
    // itself polls nothing.
    frames(31);
    EXPECT_TRUE(networks->chartboost().hasInterstitial("Static")) << "polled by the engine";
    // The engine lives on after the networks, so each service has to be withdrawn with them, or a
    // lookup would return a dangling pointer.
    networks.reset();
    EXPECT_EQ(engine.service<AdStage>(), nullptr);
    EXPECT_EQ(engine.service<CanvasCover>(), nullptr);
    EXPECT_EQ(engine.service<ChartboostSdk>(), nullptr);
    frames(2); // nothing polls what is gone
}

TEST_F(AdsAutomation, FillCloseAndFinishDriveTheNetworksAndCloseWithNothingUpStopsTheScript) {
    make();
    ads().videoNet().initialize("1234567", false);
    // The wait also covers the 0.5 s load of the video network initialised above, so that it has
    // something to show further down.
    EXPECT_EQ(run("ads fill chartboost off\nwait 1\n"), -1);
    ads().chartboost().cacheInterstitial("Static");
    // 40 frames is past the 30 of the latency, so a false here means an unfilled load and not one
    // still on its way.
    frames(40);
    EXPECT_FALSE(ads().chartboost().hasInterstitial("Static"));

    std::vector<ShowResult> results;
    ads().videoNet().show(VideoNetSdk::kRewardedPlacement, {[&](ShowResult r) { results.push_back(r); }});
    // The stage ends it in a frame's services phase; the next frame hears of it.
    EXPECT_EQ(run("frames 2\nads close\nframes 2\ndump\n"), -1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(run("wait 0.6\n"), -1); // loaded again since
    ads().videoNet().show(VideoNetSdk::kRewardedPlacement, {[&](ShowResult r) { results.push_back(r); }});
    EXPECT_EQ(run("frames 1\nads finish\nframes 2\n"), -1);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));

    // Nothing is on screen any more, so the script ends at its first line with status 3.
    EXPECT_EQ(run("ads close\ndump\n"), 3);
    EXPECT_NE(err.str().find("ads close: no advertisement is on screen"), std::string::npos);
    EXPECT_EQ(run("ads finish\n"), 3);
}

TEST_F(AdsAutomation, BadAdsLinesStopTheScriptBeforeItRuns) {
    make();
    // In turn: missing words, a fill that is neither on nor off, an unknown network, a word too
    // many, an event for a network other than applovin or without its text, and an unknown
    // command.
    const char* bad[] = {"ads", "ads fill", "ads fill admob maybe", "ads fill ironsource on", "ads close now",
                         "ads event chartboost X", "ads event applovin", "ads jump"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        // Cleared for each line, or the message of the line before would satisfy the check below.
        err.str("");
        EXPECT_EQ(run(std::string(line) + "\n"), -2);
        EXPECT_NE(err.str().find("script line 1: ads"), std::string::npos) << err.str();
    }
}

TEST_F(AdsAutomation, ARawAppLovinEventGoesToTheListenerAndTheDumpShowsTheStage) {
    EventTextRecorder* recorder = nullptr;
    // The listener is found by the object's name, so the name here and the one given to
    // setUnityAdListener have to match.
    open([&](Scene& s) { recorder = &s.createObject("Lovin").addComponent<EventTextRecorder>(); });
    make();
    ads().applovin().setUnityAdListener("Lovin");
    {
        // The presentation itself is given no placement; it takes "Pause" from the scope open at
        // the time, and the dump still shows it after the scope has closed.
        AdStage::PlacementScope scope(stage(), "Pause");
        AdStage::Presentation p;
        p.network = AdNetwork::Chartboost;
        p.location = "Static";
        stage().present(std::move(p));
    }
    EXPECT_EQ(run("ads event applovin \"REWARDAPPROVEDINFO|10|coins\"\nframes 1\ndump\n"), -1);
    EXPECT_EQ(recorder->texts, std::vector<std::string>{"REWARDAPPROVEDINFO|10|coins"});
    auto dump = lastDump();
    EXPECT_EQ(dump["platform"]["adShowing"], true);
    EXPECT_EQ(dump["ads"]["showing"]["network"], "chartboost");
    EXPECT_EQ(dump["ads"]["showing"]["placement"], "Pause");
    EXPECT_EQ(dump["ads"]["showing"]["location"], "Static");
    EXPECT_EQ(dump["ads"]["shown"].size(), 1u);
    EXPECT_EQ(dump["ads"]["requests"]["applovin"], 0);

    // The game adds its own members to the dump.
    DumpWriters writers;
    // Adds to the "ads" object already in the document, so a writer must not assign a whole new
    // object there.
    writers.add([](nlohmann::ordered_json& doc) { doc["ads"]["adsCount"] = 2; });
    engine.provide<DumpWriters>(&writers);
    EXPECT_EQ(run("ads close\nframes 1\ndump\n"), -1);
    dump = lastDump();
    EXPECT_EQ(dump["platform"]["adShowing"], false);
    EXPECT_EQ(dump["ads"]["showing"], nullptr);
    EXPECT_EQ(dump["ads"]["adsCount"], 2);
    // `writers` is a local and the engine outlives it, so it is withdrawn before it goes out of
    // scope.
    engine.provide<DumpWriters>(nullptr);
}

} // namespace
} // namespace stuntline::testing
