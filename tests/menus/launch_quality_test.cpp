// A launch applies the render quality the player chose before the menu's first frame, without
// the settings panel being opened, and stores nothing doing so.

#include "platform/log/log.h"
#include "platform/store/memory_store.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace stuntline {
namespace {

TEST(LaunchQuality, TheStoredQualityIsTheRenderersFromTheStart) {
    struct Case {
        std::optional<int32_t> stored;
        int level;   // the renderer's once the launch has started
        bool error;  // an error line names the stored value
    };
    const Case cases[] = {
        {std::nullopt, 1, false}, // never chosen: the renderer's own medium
        {1, 0, false},
        {2, 1, false},
        {3, 2, false},
        {0, 1, true},
        {7, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        Log log;
        log.keepRecent(true);
        MemoryStore store;
        if (c.stored) store.setInt(keys::QualityLevel, *c.stored);
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        setup.dataFolder = ::testing::TempDir();
        GameSession session(log, store, setup);
        const auto before = store.entries();
        session.start();
        const Renderer* renderer = session.engine().service<Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->quality(), c.level);
        bool named = false;
        for (const LogLine& line : log.recent())
            named |= line.level == LogLevel::Error && line.text.find("QualityLevel") != std::string::npos;
        EXPECT_EQ(named, c.error);
        EXPECT_EQ(store.entries().size(), before.size()) << "nothing new is stored";
        EXPECT_EQ(store.getInt(keys::QualityLevel, -1), c.stored.value_or(-1));
    }
}

} // namespace
} // namespace stuntline
