#include "scenes/game_session.h"

#include "ads/ads_ids_vosk.h"
#include "scenes/ads_dump.h"
#include "scenes/build_list.h"

#include "platform/audio/late_device_backend.h"
#include "platform/audio/sdl_mixer_backend.h"
#include "platform/core/main_thread_queue.h"
#include "platform/store/store.h"

namespace stuntline {

namespace {
// A headless run waits at a fixed frame for what the network answers, as for every other
// completion (main_thread_queue.h); a window's frames never wait.
WebRequestLimits webLimits(const NetworkSettings& network, const Settings& settings, bool headless) {
    WebRequestLimits limits;
    limits.waitForReplies = headless;
    limits.timeoutSeconds = network.requestTimeoutSeconds;
    limits.maxBodyBytes = network.maxBodyBytes;
    limits.fileBase = settings.folder();
    return limits;
}

IcmpPingerOptions pingerOptions(bool headless) {
    IcmpPingerOptions options;
    options.waitForReplies = headless;
    return options;
}

// The interfaces are re-read by the game's unscaled clock, which a window's frames take from their
// recorded time steps: a run reads them in the same frames however fast it goes, and a replay in
// the frames its session did.
NetworkReachability::Now reachabilityClock(Engine& engine) {
    return [&engine] {
        const std::chrono::duration<double> since(engine.clock().unscaledTime());
        return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(since));
    };
}
} // namespace

GameSession::GameSession(Log& log, Store& store, SessionSetup setup)
    : setup_(std::move(setup)), network_(setup_.settings.network(log)),
      audio_(setup_.headless ? openAudioBackend(log, false) : std::make_unique<LateDeviceBackend>()),
      listener_(log, *audio_),
      web_(webLimits(network_, setup_.settings, setup_.headless)), pinger_(log, pingerOptions(setup_.headless)),
      reachability_(reachabilityModeFromName(network_.reachability).value_or(ReachabilityMode::Auto),
                    anyNetworkInterfaceUp, reachabilityClock(engine_)),
      engine_(log, store), presses_(engine_), files_(setup_.dataFolder, log),
      decoder_(engine_.mainThreadQueue()),
      remoteConfig_(log, files_, engine_.mainThreadQueue()), physics_(engine_),
      courses_(setup_.shippedData, log),
      ads_(engine_, AdNetworkSettings::read(setup_.settings.document(), log)) {
    auto schemes = allowedLinkSchemes(setup_.settings, log);
    if (setup_.headless) links_ = std::make_unique<LoggingLinkOpener>(log, std::move(schemes));
    else links_ = std::make_unique<SystemLinkOpener>(log, std::move(schemes));
    engine_.provide<LinkOpener>(links_.get());
    listener_.attach(engine_);
    engine_.provide<Settings>(&setup_.settings);
    engine_.provide<LaunchOptions>(&setup_.launch);
    // A window's frames must not wait for the disk or another thread; a headless run's frames are
    // its clock, so what finishes elsewhere is waited for at the frame it is due in.
    files_.setBackgroundWrites(!setup_.headless);
    engine_.mainThreadQueue().setArrival(setup_.headless ? MainThreadQueue::Arrival::Waited
                                                         : MainThreadQueue::Arrival::WhenReady);
    // Replies and pings reach the game through the same door as every other completion.
    web_.deliverThrough(engine_.mainThreadQueue());
    pinger_.deliverThrough(engine_.mainThreadQueue());
    reachability_.deliverThrough(engine_.mainThreadQueue());
    engine_.provide<DataFolder>(&files_);
    engine_.provide<ImageDecodeWorker>(&decoder_);
    engine_.provide<SteeringSettings>(&steering_);
    effects_ = EffectsSettings::read(setup_.settings.document(), log);
    engine_.provide<EffectsSettings>(&effects_);
    engine_.provide<CourseLibrary>(&courses_);
    engine_.provide<Renderer>(&renderer_);
    engine_.provide<NetworkSettings>(&network_);
    engine_.provide<WebRequests>(&web_);
    engine_.provide<Pinger>(&pinger_);
    engine_.provide<NetworkReachability>(&reachability_);
    engine_.provide<RemoteConfig>(&remoteConfig_);
    // Polled in this order: the remote configuration collects what the web requests finished.
    engine_.addService(web_);
    engine_.addService(pinger_);
    engine_.addService(remoteConfig_);
    addAdsDumpWriter(dumpWriters_, engine_);
    engine_.provide<DumpWriters>(&dumpWriters_);
    engine_.setRenderHook([this] { renderer_.render(engine_); });
    // The store's retries and checkpoint requests wait for a pause or a scene switch.
    engine_.addCalmMomentHook([&store] { store.idle(); });
    addBuildList(engine_.scenes());
}

GameSession::~GameSession() {
    engine_.provide<DumpWriters>(nullptr);
    engine_.provide<ImageDecodeWorker>(nullptr);
    engine_.removeService(remoteConfig_);
    engine_.removeService(pinger_);
    engine_.removeService(web_);
}

void GameSession::openAudioDevice() {
    auto* late = dynamic_cast<LateDeviceBackend*>(audio_.get());
    if (!late || late->connected() || deviceOpen_.started()) return;
#ifdef __EMSCRIPTEN__
    late->connect(openAudioBackend(engine_.log(), true));
#else
    deviceOpen_.start(*late, engine_.mainThreadQueue(), [&log = engine_.log()] { return openAudioBackend(log, true); });
#endif
}

void GameSession::start() {
    expectAdsKinds(remoteConfig_);
    remoteConfig_.start(web_, network_.remoteConfigUrl);
    engine_.scenes().open(0);
}

} // namespace stuntline
