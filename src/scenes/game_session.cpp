#include "scenes/game_session.h"

#include "scenes/build_list.h"

#include "platform/audio/sdl_mixer_backend.h"
#include "platform/store/store.h"

namespace stuntline {

GameSession::GameSession(Log& log, Store& store, SessionSetup setup)
    : setup_(std::move(setup)), audio_(openAudioBackend(log, !setup_.headless)), listener_(log, *audio_),
      engine_(log, store), files_(setup_.dataFolder, log), physics_(engine_), courses_(setup_.shippedData, log) {
    auto schemes = allowedLinkSchemes(setup_.settings, log);
    if (setup_.headless) links_ = std::make_unique<LoggingLinkOpener>(log, std::move(schemes));
    else links_ = std::make_unique<SystemLinkOpener>(log, std::move(schemes));
    engine_.provide<LinkOpener>(links_.get());
    listener_.attach(engine_);
    engine_.provide<Settings>(&setup_.settings);
    engine_.provide<LaunchOptions>(&setup_.launch);
    engine_.provide<DataFolder>(&files_);
    engine_.provide<SteeringSettings>(&steering_);
    engine_.provide<CourseLibrary>(&courses_);
    engine_.provide<Renderer>(&renderer_);
    engine_.setRenderHook([this] { renderer_.render(engine_); });
    // The store's retries and checkpoint requests wait for a pause or a scene switch.
    engine_.addCalmMomentHook([&store] { store.idle(); });
    addBuildList(engine_.scenes());
}

void GameSession::start() { engine_.scenes().open(0); }

} // namespace stuntline
