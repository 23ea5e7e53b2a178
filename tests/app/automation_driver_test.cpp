// The automation driver against a small scene: script checking, waits, taps, keys, store writes
// and the dump.

#include "support/engine_fixture.h"

#include "platform/app/automation_driver.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/net/reachability.h"
#include "platform/ui/widgets.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace stuntline {
namespace {

using testing::EngineFixture;

// Runs automation scripts against one small scene whose buttons cover the states a tap can meet:
// usable, locked, hidden and not there. run() loads a script into a new driver and alternates
// beforeFrame() with engine steps as a main loop would, until the script ends or fails. Results
// are read from the counters bound to the buttons, from the store, and from the two streams, out
// for dumps and err for complaints. The engine and both streams last for the whole test, so frame
// counts and text carry over from one run() to the next.
class Driver : public EngineFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            auto& canvas = s.createObject("Canvas");
            auto& play = s.createObject("playButton", &canvas);
            play.addComponent<Button>().bind("MainMenu.Play", [this] { ++plays; });
            auto& level = s.createObject("level5", &canvas);
            level.addComponent<Button>().bind("LevelSelection.SelectLevel 5", [this] { ++level5; });
            auto& locked = s.createObject("level6", &canvas);
            // Bound to the same counter as level5, so a tap that wrongly got through to the locked
            // button would show up there.
            locked.addComponent<Button>().bind("LevelSelection.SelectLevel 6", [this] { ++level5; });
            locked.getComponent<Button>()->interactable = false;
            auto& hidden = s.createObject("hidden", &canvas);
            hidden.addComponent<Button>().bind("MainMenu.Quit", [] {});
            hidden.setActive(false);
            s.createObject("coinsText", &canvas).addComponent<Text>("Total Coins: 0");
            s.createObject("bar", &canvas).addComponent<Image>().fillAmount = 0.25f;
            s.createObject("icon", &canvas).addComponent<Image>(makeSprite(std::make_shared<Texture>(64, 32)));
        });
    }

    // Runs the script as the main loop would; returns the driver's exit status (0 when finished).
    int run(const std::string& script) {
        AutomationDriver driver(engine, out, err);
        // 2 means the script was refused while loading, so no frame has run; a step that fails
        // later ends with the driver's own exit code, such as 3.
        if (!driver.load(script)) return 2;
        // The limit keeps a script that never finishes from hanging the test; it then ends with
        // -1.
        for (int guard = 0; guard < 100000; ++guard) {
            // Asked before each step, so a script's actions take effect ahead of the frame they
            // precede, and a finished script adds no extra frame.
            auto status = driver.beforeFrame();
            if (status == AutomationDriver::Status::Exit) return driver.exitCode();
            if (status == AutomationDriver::Status::Finished) return 0;
            engine.step();
        }
        return -1;
    }
    std::vector<nlohmann::json> dumps() const {
        std::vector<nlohmann::json> out_;
        std::istringstream in(out.str());
        // Each dump is one line of JSON. The stream is never cleared here, so the list holds the
        // dumps of all runs in the test so far.
        for (std::string line; std::getline(in, line);) out_.push_back(nlohmann::json::parse(line));
        return out_;
    }

    std::ostringstream out, err;
    int plays = 0;
    int level5 = 0;
};

TEST_F(Driver, WaitsCountFramesOfTheUnscaledClock) {
    EXPECT_EQ(run("frames 3\nwait 1\n# a comment\n\nwait 0\n"), 0);
    // 3 frames plus 1 second at 60 frames a second gives 63; the comment, the blank line and "wait
    // 0" add none.
    EXPECT_EQ(engine.clock().frameCount(), 63);
    engine.setTimeScale(0.0f);
    EXPECT_EQ(run("wait 0.5"), 0);
    // The clock goes on from the first run: 63 plus 30 frames for half a second is 93, although
    // the time scale is 0.
    EXPECT_EQ(engine.clock().frameCount(), 93) << "a paused game still runs frames";
}

TEST_F(Driver, TapsFindOnlyActiveInteractableBoundButtons) {
    // The name runs to the end of the line, so a binding with a space in it, like the level number
    // here, needs no quotes.
    EXPECT_EQ(run("tap MainMenu.Play\ntap LevelSelection.SelectLevel 5\n"), 0);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(level5, 1);
    for (const char* script : {"tap LevelSelection.SelectLevel 6", "tap MainMenu.Quit", "tap MainMenu.Nothing"}) {
        // The stream outlives each run, so it is emptied to make sure the message found below
        // belongs to this script.
        err.str("");
        EXPECT_EQ(run(script), 3) << script;
        EXPECT_NE(err.str().find("line 1"), std::string::npos) << err.str();
    }
    EXPECT_EQ(level5, 1);
}

TEST_F(Driver, BadScriptsAreRefusedBeforeAnythingRuns) {
    // Several rows sit just past a limit. 86400 seconds at 60 frames a second are 5184000 frames,
    // so "wait 86400.5" and "frames 5184001" are both refused. 99999999999 does not fit a 32-bit
    // integer, and 3.5e39 is beyond the range of a float.
    for (const char* script : {"jump 3", "wait soon", "wait -1", "frames 1.5", "key down F13", "key press W",
                               "set Coins", "set Coins 99999999999", "set Coins 12abc", "dump now",
                               "set Name \"unterminated", "wait 1e9", "wait 86400.5", "frames 5184001",
                               "set Vol 3.5e39", "set Vol -1e39.0", "network", "network wifi", "network auto now",
                               "focus", "focus away", "back now"}) {
        err.str("");
        EXPECT_EQ(run(std::string("tap MainMenu.Play\n") + script), 2) << script;
        EXPECT_NE(err.str().find("line 2: "), std::string::npos) << err.str();
    }
    EXPECT_EQ(plays, 0) << "nothing ran";
}

TEST_F(Driver, BackAndFocusAreQueuedForTheNextFrame) {
    std::vector<std::string> seen;
    engine.input().addListener([&](const InputEvent& e) {
        if (std::holds_alternative<BackEvent>(e)) seen.push_back("back " + std::to_string(engine.clock().frameCount()));
        if (const auto* f = std::get_if<FocusEvent>(&e))
            seen.push_back(std::string(f->focused ? "focus back " : "focus lost ") + std::to_string(engine.clock().frameCount()));
    });
    EXPECT_EQ(run("frames 2\nfocus lost\nback\nframes 1\nfocus back\nframes 1\n"), 0);
    // Two frames have run when "focus lost" and "back" are queued, so both arrive in frame 3, in
    // script order; "focus back" follows in frame 4.
    EXPECT_EQ(seen, (std::vector<std::string>{"focus lost 3", "back 3", "focus back 4"}));
    EXPECT_TRUE(engine.input().focused());
}

TEST_F(Driver, ActionsAreSeenBeforeTheFrameTheyPrecedeAndRunAgainFromTheirWords) {
    // Built by hand because run() keeps its driver to itself, and the observer has to be set
    // before the script starts.
    AutomationDriver driver(engine, out, err);
    std::vector<std::string> seen;
    driver.setActionObserver([&](const std::vector<std::string>& words) {
        std::string line = std::to_string(engine.clock().frameCount());
        for (const std::string& w : words) line += " " + w;
        seen.push_back(line);
    });
    ASSERT_TRUE(driver.load("tap MainMenu.Play\ntap MainMenu.Play\nkey down UP\nback\nframes 1\nset Coins 5\n"
                            "wait 0.1\nfocus lost\ndump\n"));
    while (driver.beforeFrame() == AutomationDriver::Status::Running) engine.step();
    // Both taps come before any frame. "frames 1" leads to 1 for the store write, and "wait 0.1"
    // adds 6 frames, so the dump is seen at 7.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 tap MainMenu.Play", "0 tap MainMenu.Play", "1 set Coins 5", "7 dump"}))
        << "what only queues input is in the frame's events, not an action";
    EXPECT_EQ(plays, 2);

    // checkAction() gives a complaint for words that only wait or queue input, for an unknown or
    // incomplete command and for an empty list, and nothing for words that may be run.
    for (std::vector<std::string> refused : {std::vector<std::string>{"key", "down", "UP"}, {"wait", "1"}, {"frames", "2"},
                                             {"back"}, {"focus", "lost"}, {"tap"}, {"jump"}, {}})
        EXPECT_TRUE(driver.checkAction(refused)) << (refused.empty() ? "" : refused[0]);
    EXPECT_FALSE(driver.checkAction({"tap", "MainMenu.Play"}));
    EXPECT_EQ(driver.runAction({"tap", "MainMenu.Play"}), std::nullopt);
    EXPECT_EQ(plays, 3);
    // runAction() answers with the exit code on failure and with no value on success. Its message
    // names the words, as there is no script line to point to.
    EXPECT_EQ(driver.runAction({"tap", "MainMenu.Nothing"}), 3);
    EXPECT_NE(err.str().find("replayed tap MainMenu.Nothing"), std::string::npos) << err.str();
}

TEST_F(Driver, NetworkSwitchesWhatReachabilityReports) {
    EXPECT_EQ(run("network none\n"), 3) << "a launch without the service stops the script";
    EXPECT_NE(err.str().find("no reachability service"), std::string::npos);

    // The probe always says yes, so "auto" reports a network and only the "none" mode can make it
    // unreachable.
    NetworkReachability reachability(ReachabilityMode::Auto, [] { return true; });
    engine.provide<NetworkReachability>(&reachability);
    EXPECT_EQ(run("network none\n"), 0);
    EXPECT_EQ(reachability.reachability(), Reachability::NotReachable);
    EXPECT_EQ(run("network local\n"), 0);
    EXPECT_EQ(reachability.mode(), ReachabilityMode::Local);
    EXPECT_EQ(run("network auto\n"), 0);
    EXPECT_EQ(reachability.reachability(), Reachability::ViaLocalNetwork);
}

TEST_F(Driver, SetKeyAndDump) {
    // Inside quotes the # is part of the value and does not start a comment. The quit ends the run
    // with status 0 before the tap after it is reached.
    EXPECT_EQ(run("set Coins 120\nset Vol 0.5\nset a \"hello # not a comment\"\nkey down W\nframes 1\ndump\nquit\n"
                  "tap MainMenu.Play"),
              0);
    EXPECT_EQ(plays, 0) << "quit ends the script";
    EXPECT_TRUE(engine.input().isHeld(Key::W));
    auto d = dumps();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["scene"], "test");
    EXPECT_EQ(d[0]["buildIndex"], 0);
    EXPECT_EQ(d[0]["frame"], 1);
    EXPECT_EQ(d[0]["prefs"]["Coins"], 120);
    EXPECT_FLOAT_EQ(d[0]["prefs"]["Vol"].get<float>(), 0.5f);
    EXPECT_EQ(d[0]["prefs"]["a"], "hello # not a comment");
    // Each flag is set only when its path turns up in the dump, so a missing object fails the test
    // just like a wrong value.
    bool sawText = false, sawHidden = false, sawFill = false, sawLocked = false, sawSprite = false;
    for (auto& o : d[0]["objects"]) {
        if (o["path"] == "Canvas/coinsText") sawText = o["text"] == "Total Coins: 0";
        if (o["path"] == "Canvas/hidden") sawHidden = o["active"] == false;
        // 0.25 has an exact binary form, so the fill can be compared without a tolerance; an image
        // without a sprite is written as null.
        if (o["path"] == "Canvas/bar") sawFill = o["fill"] == 0.25 && o["sprite"].is_null();
        if (o["path"] == "Canvas/icon") sawSprite = o["sprite"] == nlohmann::json{{"width", 64}, {"height", 32}};
        if (o["path"] == "Canvas/level6") sawLocked = o["interactable"] == false;
    }
    EXPECT_TRUE(sawText && sawHidden && sawFill && sawLocked && sawSprite) << d[0].dump();
}

// Keys are appended to the dump as the store lists them (unique, in order), without the
// look-up per key that made a large store's dump quadratic.
TEST_F(Driver, DumpListsEveryStoredKeyOnceInKeyOrder) {
    for (int i = 0; i < 5000; ++i) store.setInt('K' + std::to_string(i), i);
    store.setString("", "empty key");
    store.setFloat("Vol", 0.25f);
    // The byte ff cannot occur in UTF-8, which JSON text requires. The dump must still succeed,
    // with the byte replaced by U+FFFD, encoded as ef bf bd.
    store.setString("Name", std::string("bad \xff byte"));
    EXPECT_EQ(run("dump"), 0);
    // Parsed keeping the order it was written in.
    const auto doc = nlohmann::ordered_json::parse(out.str());
    const auto& prefs = doc["prefs"];
    const auto entries = store.entries();
    // Stops on a mismatch, since the loop below uses the same index for both lists and would
    // otherwise read past the shorter one.
    ASSERT_EQ(prefs.size(), entries.size());
    size_t i = 0;
    for (auto it = prefs.begin(); it != prefs.end(); ++it, ++i) ASSERT_EQ(it.key(), entries[i].key) << i;
    EXPECT_EQ(prefs[""], "empty key");
    EXPECT_EQ(prefs["K4999"], 4999);
    EXPECT_EQ(prefs["Vol"], 0.25);
    EXPECT_EQ(prefs["Name"], "bad \xef\xbf\xbd byte");
}

TEST_F(Driver, DumpCarriesTheLogSinceThePreviousDump) {
    // Empties the log of what the set-up wrote, so the first dump holds exactly the one line added
    // next.
    log.takeRecent();
    log.error("first");
    EXPECT_EQ(run("dump\ndump"), 0);
    auto d = dumps();
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0]["log"].size(), 1u);
    EXPECT_EQ(d[0]["log"][0]["level"], "error");
    EXPECT_EQ(d[0]["log"][0]["text"], "first");
    // A dump takes the lines it writes, so the second one, with nothing logged in between, has an
    // empty list.
    EXPECT_TRUE(d[1]["log"].empty());
}

} // namespace
} // namespace stuntline
