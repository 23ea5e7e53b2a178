#pragma once
// One launch of the game without its main loop: the engine and every service the scenes need
// (audio, physics, steering settings, course data, renderer, data folder), in the order their
// lifetimes require, with the build list registered. The binary, the tests and the benchmarks
// all start the game through this.

#include "gameplay/course_library.h"
#include "platform/ads/ad_networks.h"
#include "platform/app/launch_options.h"
#include "platform/config/effects_settings.h"
#include "platform/config/settings.h"
#include "platform/app/state_dump.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/device_open_thread.h"
#include "platform/config/open_link.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/files/data_folder.h"
#include "platform/image/image_decode_worker.h"
#include "platform/net/icmp_pinger.h"
#include "platform/net/reachability.h"
#include "platform/net/web_requests.h"
#include "platform/remoteconfig/remote_config.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/pointer_presses.h"
#include "platform/vehicle/steering_settings.h"

#include <filesystem>
#include <memory>

namespace stuntline {

class Log;
class Store;

struct SessionSetup {
    std::filesystem::path shippedData; // levels, vehicles
    std::filesystem::path dataFolder;  // the player's data folder
    Settings settings;
    LaunchOptions launch;
    // Headless: no sound device, links written to the log. Otherwise the device (when it opens,
    // at openAudioDevice()) and the desktop's link opener.
    bool headless = true;
};

class GameSession {
public:
    GameSession(Log& log, Store& store, SessionSetup setup);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Activates the stored remote configuration and starts fetching the configured one, then
    // opens the start-up scene (build index 0).
    void start();
    // Windowed: opens the sound device, which the voices started so far move to (their music
    // from its start). Called once the first frame is on screen; the device opens on a thread of
    // its own and is taken at the first frame after it opened, so no frame waits for it (in a
    // browser, whose audio starts on the page's thread, at once). Headless, and from the second
    // call on, nothing.
    void openAudioDevice();
    Engine& engine() { return engine_; }
    LaunchOptions& launch() { return setup_.launch; }
    AudioBackend& audio() { return *audio_; }
    // The null backend's record of what would have sounded; null when a device plays.
    NullAudioBackend* nullAudio() { return dynamic_cast<NullAudioBackend*>(audio_.get()); }

private:
    SessionSetup setup_;
    NetworkSettings network_;
    // Declared before the engine: sources stop their voices while the engine tears down.
    std::unique_ptr<AudioBackend> audio_;
    AudioListener listener_;
    // Before the engine too: requests and probes of routines let go while the engine tears down.
    WebRequests web_;
    IcmpPinger pinger_;
    NetworkReachability reachability_;
    Engine engine_;
    // After the engine: these go before it.
    DeviceOpenThread deviceOpen_; // posts to the engine's queue
    PointerPresses presses_; // the mouse's and the fingers' presses, from the input record
    DataFolder files_;
    ImageDecodeWorker decoder_; // posts to the engine's queue: stopped before the engine goes
    RemoteConfig remoteConfig_;
    PhysicsWorld physics_;
    SteeringSettings steering_;
    EffectsSettings effects_; // the settings' "effects" section, read once
    CourseLibrary courses_;
    NullRenderer renderer_;
    std::unique_ptr<LinkOpener> links_;
    // The ad-network stand-ins: gone before the engine, whose components then find no networks.
    AdNetworks ads_;
    DumpWriters dumpWriters_; // the ad wing's statics and callers in the dump
};

} // namespace stuntline
