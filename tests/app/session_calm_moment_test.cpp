// Where the game is wired (GameSession), the engine's calm moments reach the real store: writes
// the disk refused are saved at the next pause or scene switch, and not in the middle of a run.

#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"
#include "scenes/game_session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace stuntline {
namespace {

namespace fs = std::filesystem;

// Another connection holding the database's write lock, as a second game would.
class Locker {
  public:
    explicit Locker(const fs::path& db) {
        sqlite3_open(db.c_str(), &db_);
        ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Locker() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    bool ok = false;

  private:
    sqlite3* db_ = nullptr;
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
            Locker other(store->path());
            ASSERT_TRUE(other.ok);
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
