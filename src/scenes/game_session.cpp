#include "scenes/game_session.h"

#include "scenes/build_list.h"

namespace stuntline {

GameSession::GameSession(Log& log, Store& store, SessionSetup setup)
    : setup_(std::move(setup)), listener_(log, audio_), engine_(log, store), files_(setup_.dataFolder, log),
      physics_(engine_), courses_(setup_.shippedData, log) {
    listener_.attach(engine_);
    engine_.provide<Settings>(&setup_.settings);
    engine_.provide<LaunchOptions>(&setup_.launch);
    engine_.provide<DataFolder>(&files_);
    engine_.provide<SteeringSettings>(&steering_);
    engine_.provide<CourseLibrary>(&courses_);
    engine_.provide<Renderer>(&renderer_);
    engine_.setRenderHook([this] { renderer_.render(engine_); });
    addBuildList(engine_.scenes());
}

void GameSession::start() { engine_.scenes().open(0); }

} // namespace stuntline
