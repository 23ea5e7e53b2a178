/*
 * Plays one level from start to outcome with no player. The options become an in-memory store and
 * a session setup, the engine is stepped frame by frame, and the result is filled from the game
 * manager and the store once the game is over. The level and vehicle go into the store before the
 * session starts, since that is how they reach the game.
 */
#include "scenes/level_run.h"

#include "gameplay/game_manager.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "platform/store/memory_store.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

namespace stuntline {

namespace {
// FNV-1a over raw bytes: any difference in any bit of the pose shows.
uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    // A zero h starts a new hash, so a result whose poseHash is still 0 can be passed straight in,
    // and each later frame chains on the one before.
    if (h == 0) h = 1469598103934665603ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}
} // namespace

LevelRunResult runLevelWithAutopilot(const LevelRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    Log log;
    MemoryStore store;
    store.setInt(keys::CurrentLevel, options.level);
    store.setInt(keys::CurrentVehicle, options.vehicle);

    SessionSetup setup;
    setup.shippedData = options.shippedData;
    setup.dataFolder = std::filesystem::temp_directory_path() / "stuntline-level-run";
    setup.settings = Settings();
    setup.launch.straightToGame = true;
    setup.launch.autopilot = true;
    GameSession session(log, store, std::move(setup));
    Engine& engine = session.engine();

    LevelRunResult result;
    result.level = options.level;
    result.vehicle = options.vehicle;
    auto wallStart = Clock::now();
    session.start();
    double runStart = -1.0;
    // The countdown, the limit, the outcome sequence, and some slack for a run that never ends.
    const long maxFrames = 60L * 60L * 20L;
    // At most 72,000 steps. If they run out, finished and failed both stay false, which tells an
    // endless run from a lost one.
    for (long f = 0; f < maxFrames; ++f) {
        auto t0 = Clock::now();
        engine.step();
        if (options.onFrame) options.onFrame(Clock::now() - t0);
        GameManager* gm = GameManager::instance.get();
        // Steps taken before the game manager exists count towards onFrame and wallSeconds but not
        // towards frames.
        if (!gm) continue;
        if (runStart < 0.0) {
            runStart = engine.clock().time();
            result.timeLimit = gm->levelTime.empty() ? 0 : gm->levelTime[size_t(gm->currentLevel)];
        }
        ++result.frames;
        if (SceneObject* car = gm->vehicleObj.get()) {
            const glm::mat4 m = car->transform().worldMatrix();
            result.poseHash = hashBytes(result.poseHash, &m, sizeof m);
        }
        if (gm->isGameOver) {
            result.gameSeconds = engine.clock().time() - runStart;
            result.timeLeft = gm->timeLeft;
            // Only a finished run writes the coins-earned line.
            result.finished = gm->coinsEarnedText && !gm->coinsEarnedText->text.empty();
            result.failed = !result.finished;
            // Pick-ups are worked out from the money gained: 850 stored, 200 at the start and a
            // finished run give 850 - 200 - 500 = 150, and 150 / 50 = 3 coins.
            int32_t coins = store.getInt(keys::Coins, 0) - gm->startCoins - (result.finished ? 500 : 0);
            result.coinsPicked = coins / 50;
            result.stars = result.finished ? GameManager::starCount(result.timeLeft, result.timeLimit) : 0;
            break;
        }
    }
    result.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    return result;
}

} // namespace stuntline
