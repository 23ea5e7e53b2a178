// Where the game is wired (GameSession), the engine's calm moments reach the real store: writes
// the disk refused are saved at the next pause or scene switch, and not in the middle of a run.

#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"
#include "scenes/game_session.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;

// A disk that refuses every write for as long as it lives, as a full one does: a file size limit
// of nothing (the store holds its file alone, so no second connection can lock it instead).
class RefusingDisk {
  public:
    RefusingDisk() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        none.rlim_cur = 0;
        ok = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~RefusingDisk() { setrlimit(RLIMIT_FSIZE, &old_); }
    bool ok = false;

  private:
    rlimit old_{};
};

TEST(SessionCalmMoment, APauseOrASceneSwitchSavesWhatTheDiskRefusedEarlier) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("stuntline-calm-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        Log log;
        auto store = SqliteStore::open(folder, log);
        ASSERT_NE(store, nullptr);
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        setup.dataFolder = folder;
        GameSession session(log, *store, setup);
        Engine& engine = session.engine();

        auto refusedWrite = [&](int32_t coins) {
            RefusingDisk disk;
            ASSERT_TRUE(disk.ok);
            store->setInt("Coins", coins);
        };
        refusedWrite(1);
        engine.setTimeScale(0.5f);
        engine.step();
        EXPECT_EQ(store->unsavedWrites(), 1u) << "no calm moment yet";
        session.start(); // the first scene switches in
        EXPECT_EQ(store->unsavedWrites(), 0u);

        refusedWrite(2);
        engine.step();
        EXPECT_EQ(store->unsavedWrites(), 1u);
        engine.setTimeScale(0.0f);
        EXPECT_EQ(store->unsavedWrites(), 0u);
    }
    Log log;
    EXPECT_EQ(SqliteStore::open(folder, log)->getInt("Coins"), 2);
    fs::remove_all(folder);
}

} // namespace
} // namespace stuntline
