// The game binary: command line, player data, settings, the engine and the main loop.

#include "platform/ads/ad_network_settings.h"
#include "platform/app/ads_command.h"
#include "platform/app/automation_driver.h"
#include "platform/app/build_id.h"
#include "platform/app/command_line.h"
#include "platform/app/journal_recorder.h"
#include "platform/app/journal_replay.h"
#include "platform/app/main_loop.h"
#include "platform/app/process_memory.h"
#include "platform/config/settings.h"
#include "platform/app/stop_signals.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/files/data_folder.h"
#include "platform/files/data_folder_lock.h"
#include "platform/files/outside_file.h"
#include "platform/journal/journal_file.h"
#include "platform/log/log.h"
#include "platform/store/open_store.h"
#include "platform/store/store.h"
#include "scenes/autopilot_command.h"
#include "scenes/focus_pause.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"
#include "platform/app/screenshot_command.h"
#include "platform/app/window.h"
#include "platform/app/window_loop.h"
#include "platform/render/gl_renderer.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

using namespace stuntline;

namespace {

// The shipped data folder: beside the binary (an installed game, or a copy with data of its own),
// else the source tree it was built from.
std::filesystem::path shippedDataFolder() {
    std::filesystem::path built = STUNTLINE_DATA_DIR;
    // The error_code overloads report trouble through ec instead of throwing, so an unreadable
    // link or folder falls through to the built-in path.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For a binary at /opt/game/bin/stuntline this tries /opt/game/bin/data, then
        // /opt/game/data. A folder counts only if it holds settings.json, so an unrelated "data"
        // folder without one is passed over.
        for (auto candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "data"})
            if (std::filesystem::exists(candidate / "settings.json", ec)) return candidate;
    }
    return built;
}

// The script's text, or nothing with the reason. Standard input is read to the same cap as a file.
std::optional<std::string> readScript(const std::string& name, std::string& why) {
    if (name != "-") return readOutsideFile(name, fileCaps::kScript, &why);
    std::string text;
    char buf[65536];
    // The last, short block makes read fail although bytes have arrived, so gcount is tested as
    // well. For 70000 bytes the first read brings 65536 and the second fails with 4464, which are
    // still appended; the next brings 0 and ends the loop.
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
        text.append(buf, std::size_t(std::cin.gcount()));
        // Checked after each block, so an endless input is given up at most one buffer past the
        // cap. A script of exactly the cap is accepted.
        if (text.size() > fileCaps::kScript) {
            why = "larger than " + std::to_string(fileCaps::kScript) + " bytes";
            return std::nullopt;
        }
    }
    return text;
}

// FNV-1a over the settings file's bytes: a journal replays only with the settings it was made with.
uint64_t settingsHash(const std::filesystem::path& file) {
    uint64_t h = 14695981039346656037ull;
    for (char c : readOutsideFile(file, fileCaps::kSettings).value_or("")) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

int main(int argc, char** argv) {
    installStopSignals();
    keepFreedMemoryForReuse();
    auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "stuntline: " << error->message << '\n';
        return 2;
    }
    CommandLine cl = std::get<CommandLine>(parsed);
    if (cl.help) {
        std::cout << usageText();
        return 0;
    }
    if (cl.version) {
        std::cout << "stuntline " << STUNTLINE_VERSION << '\n';
        return 0;
    }

    std::optional<std::string> scriptText;
    if (cl.script) {
        std::string why;
        scriptText = readScript(*cl.script, why);
        if (!scriptText) {
            std::cerr << "stuntline: cannot read script " << *cl.script << ": " << why << '\n';
            return 2;
        }
    }

    auto configFile = cl.config ? std::filesystem::path(*cl.config) : shippedDataFolder() / "settings.json";
    if (cl.config) {
        std::error_code ec;
        auto status = std::filesystem::status(configFile, ec);
        if (!std::filesystem::exists(status)) {
            std::cerr << "stuntline: settings file " << configFile.string() << " does not exist\n";
            return 2;
        }
        if (!std::filesystem::is_regular_file(status)) {
            std::cerr << "stuntline: settings file " << configFile.string() << " is not a regular file\n";
            return 2;
        }
    }
    // A journal to replay is read and checked whole before anything is opened.
    std::string journal;
    JournalHeader journalHeader;
    if (cl.replay) {
        std::string why;
        auto text = readOutsideFile(*cl.replay, fileCaps::kJournal, &why);
        if (!text) {
            std::cerr << "stuntline: --replay: cannot read " << *cl.replay << ": " << why << '\n';
            return 2;
        }
        journal = std::move(*text);
        auto checked = checkJournal(bytesOf(journal));
        if (auto* bad = std::get_if<std::string>(&checked)) {
            std::cerr << "stuntline: --replay: " << *cl.replay << ": " << *bad << '\n';
            return 2;
        }
        journalHeader = std::get<JournalHeader>(checked);
        if (journalHeader.buildId != buildId()) {
            std::cerr << "stuntline: --replay: " << *cl.replay << " was recorded by build " << journalHeader.buildId
                      << ", this is build " << buildId() << '\n';
            return 2;
        }
        if (journalHeader.settingsHash != settingsHash(configFile)) {
            std::cerr << "stuntline: --replay: " << *cl.replay << " was recorded with other settings than "
                      << configFile.string() << '\n';
            return 2;
        }
        const JournalLaunch& launch = journalHeader.launch;
        cl.level = launch.level;
        cl.vehicle = launch.vehicle;
        cl.autopilot = launch.autopilot;
        cl.scene = launch.scene;
    }
    // Refused before anything is opened; written over only once the launch is sure to run.
    if (cl.record)
        if (auto why = JournalFile::refusal(*cl.record)) {
            std::cerr << "stuntline: --record: " << *cl.record << " " << *why << '\n';
            return 2;
        }

    Log log;
    log.addSink(stderrSink());
    log.keepRecent(cl.script.has_value() || cl.replay.has_value());

    auto dataFolder = resolveDataFolder(cl.dataDir);
    // Held until the process ends: a second launch on the folder would save its own older copy of
    // the player's values over this one's.
    DataFolderLock folderLock = DataFolderLock::take(dataFolder);
    switch (folderLock.state()) {
    case DataFolderLock::State::Held:
        // The folder is ours now, so no write of another launch is under way in it.
        DataFolder(dataFolder, log).removeLeftTemporaries();
        break;
    case DataFolderLock::State::InUse:
        std::cerr << "stuntline: the data folder " << dataFolder.string()
                  << " is in use by another launch of the game; quit that one first, or give this one "
                     "another folder with --data-dir\n";
        return 2;
    case DataFolderLock::State::Refused:
        std::cerr << "stuntline: the data folder " << dataFolder.string() << " cannot be held for this launch ("
                  << folderLock.file().string() << ": " << folderLock.reason()
                  << "); remove that file, or give another folder with --data-dir\n";
        return 2;
    case DataFolderLock::State::Unguarded:
        log.info("data folder " + dataFolder.string() + " not held for this launch (" + folderLock.reason() + ")");
        break;
    }
    auto store = openStore(dataFolder, log);

    Settings settings = Settings::load(configFile, log);
    // The generators' seed, for a journal's header; what a bad value is the session logs itself.
    Log quiet;
    const uint64_t generatorSeed = AdNetworkSettings::read(settings.document(), quiet).seed;
    const SafeInsets safeArea = settings.safeArea(log);

    // Before the session: the session goes first, while the GL context still exists.
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    if (!cl.headless) {
        WindowOptions options;
        options.fullscreen = cl.fullscreen;
        if (cl.resolution)
            if (auto size = parseResolution(*cl.resolution)) options.size = *size;
        // Baked (or read back from the last bake) while the window opens.
        auto font = GlRenderer::startFont(GlRenderer::kDefaultFont, dataFolder / "font_atlas.cache");
        window = Window::open(options, log);
        if (window) renderer = GlRenderer::create(log, Window::procLoader(), font);
        if (!renderer) {
            std::cerr << "stuntline: no window with OpenGL 3.3 could be opened (is there a display?); "
                         "use --headless to play without one\n";
            return 1;
        }
    }

    SessionSetup setup;
    setup.shippedData = shippedDataFolder();
    setup.dataFolder = dataFolder;
    setup.settings = std::move(settings);
    setup.launch.autopilot = cl.autopilot;
    setup.headless = cl.headless;
    if (cl.level || cl.vehicle) {
        setup.launch.straightToGame = true;
        if (cl.level) store->setInt(keys::CurrentLevel, *cl.level);
        if (cl.vehicle) store->setInt(keys::CurrentVehicle, *cl.vehicle);
    }
    setup.launch.scene = cl.scene;
    GameSession session(log, *store, std::move(setup));
    Engine& engine = session.engine();
    // The start-up scene itself and names outside the build list are refused before anything runs.
    if (cl.scene && engine.scenes().indexOf(*cl.scene) <= 0) {
        std::cerr << "stuntline: --scene: no scene \"" << *cl.scene << "\" after the start-up scene in the build list\n";
        return 2;
    }

    // The screen reaches the game through the first frame's input, as a window's changes do later
    // (a replay has them in its first frame).
    if (!cl.replay) {
        engine.input().queueSafeArea({safeArea.left, safeArea.top, safeArea.right, safeArea.bottom});
        // Headless there is no window: the size given is the screen the layout and the dump are for.
        if (cl.headless && cl.resolution)
            if (auto size = parseResolution(*cl.resolution)) engine.input().queueScreenSize(size->x, size->y);
    }
    engine.input().addListener([&engine](const InputEvent& event) {
        if (const auto* focus = std::get_if<FocusEvent>(&event); focus && !focus->focused) pauseRunOnFocusLoss(engine);
    });

    AutomationDriver driver(engine, std::cout, std::cerr);
    addAutopilotCommand(driver);
    addAdsCommand(driver, std::cerr);
    if (renderer) addScreenshotCommand(driver, *renderer);
    if (scriptText && !driver.load(*scriptText)) return 2;
    if (cl.replay) {
        auto checked = checkJournal(bytesOf(journal), [&driver](const JournalAction& a) { return driver.checkAction(a); });
        if (auto* bad = std::get_if<std::string>(&checked)) {
            std::cerr << "stuntline: --replay: " << *cl.replay << ": " << *bad << '\n';
            return 2;
        }
    }

    LoopOptions loop;
    loop.headless = cl.headless;
    loop.seconds = cl.seconds;
    loop.driver = scriptText ? &driver : nullptr;
    if (cl.headless && !cl.script && !cl.seconds && !cl.replay) {
        log.info("headless run without --script or --seconds: stopping after 10 s of the game clock");
        loop.seconds = 10.0;
    }

    if (renderer) {
        engine.provide<Renderer>(renderer.get()); // before the start, so the stored quality lands on it
    }
    std::optional<JournalRecorder> recorder;
    if (cl.record) {
        auto created = JournalFile::create(*cl.record);
        if (auto* why = std::get_if<std::string>(&created)) {
            std::cerr << "stuntline: --record: " << *cl.record << " " << *why << '\n';
            return 2;
        }
        auto recordFile = std::move(std::get<std::unique_ptr<JournalFile>>(created));
        JournalHeader header;
        header.buildId = buildId();
        header.settingsHash = settingsHash(configFile);
        header.seed = generatorSeed;
        header.launch = {cl.level, cl.vehicle, cl.autopilot, cl.scene};
        recorder.emplace(std::move(recordFile), *cl.record, log);
        recorder->start(header, engine, scriptText ? &driver : nullptr);
    }
    session.start();
    if (cl.replay) return runReplay(engine, bytesOf(journal), driver, std::cerr);
    loop.afterFirstFrame = [&session] { session.openAudioDevice(); };
    int status = renderer ? runWindowed(engine, *window, *renderer, loop) : runMainLoop(engine, loop);
    if (recorder) recorder->finish(status);
    return status;
}
