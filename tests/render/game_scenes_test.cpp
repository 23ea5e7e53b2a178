// The game's own scenes through the renderer, started as the binary starts them: the menu, and a
// run on the first level with the autopilot driving. The screenshots stay in tests/render/shots.

#include "gl_fixture.h"

#include "gameplay/game_manager.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/store/memory_store.h"
#include "scenes/build_list.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

#include <set>

namespace stuntline::testing {
namespace {

class GlGameScenes : public GlFixture {
protected:
    std::unique_ptr<GameSession> session(bool straightToGame) {
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        setup.dataFolder = std::filesystem::path(::testing::TempDir()) / "stuntline-render-scenes";
        setup.launch.straightToGame = straightToGame;
        setup.launch.autopilot = straightToGame;
        auto s = std::make_unique<GameSession>(sessionLog, sessionStore, std::move(setup));
        Engine& e = s->engine();
        e.provide<Renderer>(renderer.get());
        e.setRenderHook(nullptr); // shoot() draws
        return s;
    }
    static int colourCount(const Picture& p) {
        std::set<int> seen;
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4) {
                glm::ivec3 q(p.at(x, y) * 15.0f);
                seen.insert(q.r * 256 + q.g * 16 + q.b);
            }
        return int(seen.size());
    }
    Log sessionLog;
    MemoryStore sessionStore;
};

TEST_F(GlGameScenes, TheMenuDrawsItsTitleAndButtons) {
    auto game = session(false);
    game->start();
    Engine& e = game->engine();
    for (int f = 0; f < 600 && !(e.scenes().active() && e.scenes().active()->name() == scene_names::Home); ++f) e.step();
    ASSERT_EQ(e.scenes().active()->name(), scene_names::Home);
    for (int f = 0; f < 30; ++f) e.step();
    Picture p = shoot("home", e);
    auto accent = [](glm::vec3 c) { return c.r > 0.85f && c.g > 0.55f && c.g < 0.85f && c.b < 0.3f; };
    // "STUNTLINE" in the accent colour, 230 above the centre.
    EXPECT_GT(p.share(340, 90, 940, 170, accent), 0.05f);
    // The Play button's face beside its caption (canvas (0, 40), 260 x 80).
    auto plain = [](glm::vec3 c) { return c.b > 0.7f && c.r < 0.35f; };
    EXPECT_GT(p.share(520, 300, 540, 340, plain), 0.9f);
    EXPECT_GT(colourCount(p), 20);
}

TEST_F(GlGameScenes, ARunDrawsTheCourseTheCarAndTheDrivingControls) {
    sessionStore.setInt(keys::CurrentLevel, 0);
    auto game = session(true);
    game->start();
    Engine& e = game->engine();
    for (int f = 0; f < 60 * 15; ++f) {
        e.step();
        if (GameManager* gm = GameManager::instance.get(); gm && gm->gameplayPanel->activeInHierarchy()) break;
    }
    ASSERT_TRUE(GameManager::instance && GameManager::instance->gameplayPanel->activeInHierarchy());
    for (int f = 0; f < 120; ++f) e.step(); // the autopilot gets going
    renderer->setQuality(2);
    Picture p = shoot("game", e);
    EXPECT_TRUE(renderer->lastFrame().cameraFound);
    EXPECT_GT(renderer->lastFrame().meshesDrawn, 10) << "the course and the car";
    // The Go control, bottom right (canvas (560, -260), 150 x 170), held down by the autopilot.
    auto go = [](glm::vec3 c) { return c.g > 0.45f && c.g > 2.0f * c.r && c.g > 1.5f * c.b; };
    EXPECT_GT(p.share(1150, 560, 1170, 580, go), 0.8f);
    // Sky above the course, clear of the timer and the coin count.
    auto sky = [](glm::vec3 c) { return c.b > 0.5f && c.b > c.r + 0.05f; };
    EXPECT_GT(p.share(200, 5, 400, 30, sky), 0.8f);
    EXPECT_GT(colourCount(p), 40);
}

} // namespace
} // namespace stuntline::testing
