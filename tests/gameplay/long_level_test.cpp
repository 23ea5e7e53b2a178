// A level far longer than any shipped one (generated, not kept as a file), loaded the way the
// game loads a level: from its file in the shipped data folder, straight into its run. How long
// it takes is the load benchmark's business (bench/level_load_bench.cpp); this only says that it
// loads whole and runs.

#include "support/generated_level.h"

#include "gameplay/course/level_layout.h"
#include "gameplay/course_info.h"
#include "gameplay/game_manager.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stuntline {
namespace {

namespace fs = std::filesystem;

TEST(LongLevel, FortyThousandSegmentsLoadAndRun) {
    const int segments = 40000;
    const std::string text = testing::generatedLevelJson(segments);
    const fs::path data = testing::dataWithLevel0(STUNTLINE_DATA_DIR, "stuntline-long-level", text);

    Log log;
    log.keepRecent(true);
    size_t boxes = 0;
    {
        auto layout = parseLevelLayout(text, "level_00.json", log);
        ASSERT_TRUE(layout) << "the generated level was refused";
        boxes = layout->solids.size() + layout->triggers.size();
        ASSERT_GT(boxes, size_t(segments) * 3);
    }
    {
        MemoryStore store;
        store.setInt(keys::CurrentLevel, 0);
        SessionSetup setup;
        setup.shippedData = data;
        setup.dataFolder = data / "player";
        setup.launch.straightToGame = true;
        GameSession session(log, store, std::move(setup));
        Engine& engine = session.engine();
        session.start();
        for (int f = 0; f < 60 * 10 && !GameManager::instance; ++f) engine.step();
        ASSERT_TRUE(GameManager::instance) << "the game scene never came";
        for (int f = 0; f < 60; ++f) engine.step();

        const CourseInfo* course = engine.findFirst<CourseInfo>();
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->levelName, "Generated 40000");
        EXPECT_GE(engine.service<PhysicsWorld>()->objectCount(), boxes) << "the whole course is in the world";
        GameManager& gm = *GameManager::instance;
        EXPECT_FALSE(gm.isGameOver);
        ASSERT_TRUE(gm.vehicleObj);
        // The road starts flat at height 0: the car rests on it at its ride height.
        const float y = gm.vehicleObj->transform().position().y;
        EXPECT_GT(y, 0.3f) << "the car fell through the road";
        EXPECT_LT(y, 1.5f);
        for (const LogLine& line : log.recent()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    fs::remove_all(data);
}

} // namespace
} // namespace stuntline
