// ScreenShotTaker: numbered captures into the data folder through the ScreenCapture service.

#include "gameplay/screen_shot_taker.h"
#include "platform/files/data_folder.h"
#include "platform/render/screen_capture.h"
#include "props_fixture.h"
#include "shell/player_keys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace stuntline::testing {
namespace {

namespace fs = std::filesystem;

// Writes a placeholder file where a real capture would write its PNG.
class FakeCapture : public ScreenCapture {
public:
    // Notes the call before deciding whether to fail, so `calls` lists attempts and not successes.
    // Creating the file matters too: a later capture has to find the name taken.
    bool capture(const fs::path& file, int scale) override {
        calls.push_back(file.filename().string() + " x" + std::to_string(scale));
        if (!succeed) return false;
        std::ofstream(file) << "png";
        return true;
    }
    std::vector<std::string> calls;
    bool succeed = true;
};

class ScreenShotTakerTest : public PropsFixture {
protected:
    ScreenShotTakerTest() {
        std::string pattern = (fs::temp_directory_path() / "props-shots-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer; the result is a fresh
        // folder for each case.
        root = ::mkdtemp(pattern.data());
        folder = std::make_unique<DataFolder>(root, log);
        // The engine gets plain pointers while the fixture keeps ownership. Both services are in
        // place before place() opens the scene.
        engine.provide<DataFolder>(folder.get());
        engine.provide<ScreenCapture>(&capture);
    }
    ~ScreenShotTakerTest() override {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        fs::remove_all(root, ec);
    }
    // As a scene places it; `enabled` only when the scene sets it.
    void place(std::optional<bool> enabled = std::nullopt) {
        open([=, this](Scene& s) {
            taker = &s.createObject("ScreenShots").addComponent<ScreenShotTaker>();
            // Left alone when no value is given, so those cases also check that the component is
            // on by default.
            if (enabled) taker->enabled = *enabled;
        });
        frames(1);
    }
    // The text differs from the "png" of FakeCapture, so an overwritten file can be recognised.
    void touch(const std::string& name) { std::ofstream(root / name) << "old"; }
    // -1 stands for a counter that was never written.
    int32_t stored() const { return store.getInt(keys::ScreenshotNumber, -1); }

    fs::path root;
    std::unique_ptr<DataFolder> folder;
    FakeCapture capture;
    ScreenShotTaker* taker = nullptr;
};

TEST_F(ScreenShotTakerTest, NumbersCapturesFromTheStoredCounterAtTwiceTheResolution) {
    place();
    // The key takes 0.png and the direct call 1.png, so both routes share one counter; the stored
    // value is the next number, 2.
    press(Key::A);
    taker->TakeScreenShot();
    EXPECT_EQ(capture.calls, (std::vector<std::string>{"0.png x2", "1.png x2"}));
    EXPECT_EQ(stored(), 2);
    EXPECT_TRUE(fs::exists(root / "1.png"));

    store.setInt(keys::ScreenshotNumber, 10); // read again when each capture begins
    taker->TakeScreenShot();
    EXPECT_EQ(capture.calls.back(), "10.png x2");
    EXPECT_EQ(stored(), 11);
}

TEST_F(ScreenShotTakerTest, NeverReusesAFileNameAlreadyInTheFolder) {
    // With no counter stored, the search passes 0 and 1 and takes 2, storing 3. The next one finds
    // 3 in use and takes 4, storing 5.
    for (const char* name : {"0.png", "1.png", "3.png"}) touch(name);
    place();
    taker->TakeScreenShot();
    taker->TakeScreenShot();
    EXPECT_EQ(capture.calls, (std::vector<std::string>{"2.png x2", "4.png x2"}));
    EXPECT_EQ(stored(), 5);
    std::ifstream kept(root / "3.png");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");

    store.setInt(keys::ScreenshotNumber, -4); // edited by hand
    taker->TakeScreenShot();
    // By now 0 to 4 all exist, so 5 is the first free number from zero up; the negative value does
    // not end up in a file name.
    EXPECT_EQ(capture.calls.back(), "5.png x2");
    EXPECT_TRUE(logged(LogLevel::Error, "ssNo"));
}

TEST_F(ScreenShotTakerTest, WithoutACaptureServiceItWritesAnInformationLineAndStoresNothing) {
    // Withdraws the service the constructor provided, before the scene is opened.
    engine.provide<ScreenCapture>(nullptr);
    place();
    press(Key::A);
    taker->TakeScreenShot();
    EXPECT_TRUE(logged(LogLevel::Info, "ScreenShotTaker: no screen capture"));
    // Asks for the key itself, since even a stored 0 would be a change.
    EXPECT_FALSE(store.hasKey(keys::ScreenshotNumber));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(ScreenShotTakerTest, AFailedCaptureStoresNothing) {
    capture.succeed = false;
    place();
    taker->TakeScreenShot();
    EXPECT_TRUE(logged(LogLevel::Error, "could not capture"));
    // The counter moves on after a successful capture, so a failed one uses up no number.
    EXPECT_FALSE(store.hasKey(keys::ScreenshotNumber));
}

TEST_F(ScreenShotTakerTest, DoesNothingWhenTheSceneSwitchesItOff) {
    // Off covers both routes, the key and the direct call.
    place(false);
    press(Key::A);
    taker->TakeScreenShot();
    EXPECT_TRUE(capture.calls.empty());
    EXPECT_FALSE(store.hasKey(keys::ScreenshotNumber));
    // Switched off also means silent, unlike the missing service, which leaves an information
    // line.
    for (const LogLine& line : log.recent()) EXPECT_EQ(line.text.find("ScreenShotTaker"), std::string::npos) << line.text;
}

} // namespace
} // namespace stuntline::testing
