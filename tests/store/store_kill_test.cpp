// A process killed with SIGKILL at any moment (opening, writing, checkpointing) loses no write
// that had returned, and the database opens cleanly afterwards.

#include "kill_values.h"
#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns the child program round after round on one folder, ends it with SIGKILL, then opens the
// database in this process and compares it with what was acknowledged. Child owns the process and
// the pipe: read() turns the pipe's bytes into acked, next and acks, and kill() drains the rest
// and reaps the process. The test merges these results across rounds and keeps the folder, so a
// later round also checks the writes of earlier ones.
extern char** environ;

namespace stuntline {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::CapturedLog;
using test::TempDir;

// The child and the acknowledgements it prints on its stdout.
class Child {
  public:
    explicit Child(const fs::path& dir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string program = STORE_KILL_CHILD, folder = dir.string();
        char* argv[] = {program.data(), folder.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Without this the parent itself would hold the pipe open for writing, and read() would
        // never see its end after the child dies, leaving kill() looping.
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (out_ >= 0) close(out_);
    }

    // Check this before kill(): with pid_ at -1 the signal would go to every process this user may
    // signal.
    bool started() const { return pid_ > 0; }

    // Reads what has arrived, waiting up to `until`; false once the child's stdout is closed.
    bool read(Clock::time_point until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{out_, POLLIN, 0};
        // A deadline already past is clamped to 0, because a negative timeout makes poll wait
        // without limit. Running out of time returns true, so the caller's loop has to check the
        // clock itself.
        if (poll(&p, 1, int(std::max<long long>(left, 0))) <= 0) return true;
        char buf[4096];
        ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, size_t(n));
        // A read can stop in the middle of a line, so only complete lines are taken and the tail
        // waits in pending_. With "k 12\nn 1" the newline is at 4, substr(2, 2) gives 12, and "n
        // 1" stays for the next read.
        for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
            int32_t value = std::stoi(pending_.substr(2, end - 2));
            if (pending_[0] == 'k')
                acked.insert(value);
            else
                next = std::max(next, value);
            ++acks;
        }
        return true;
    }

    // SIGKILL, then every acknowledgement written before it; true when the kill is what ended it.
    bool kill() {
        ::kill(pid_, SIGKILL);
        // Bytes written before the kill stay in the pipe after the writer dies, so this reads to
        // the end; the five seconds bound one wait, not the loop.
        while (read(Clock::now() + std::chrono::seconds(5))) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    std::set<int32_t> acked;
    int32_t next = 0;
    int acks = 0;

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

TEST(StoreKill, EveryAcknowledgedWriteSurvivesSigkill) {
    TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    std::set<int32_t> acked;
    int32_t ackedNext = 0;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child(dir.path());
        ASSERT_TRUE(child.started());
        if (round % 2 == 0) {
            // At a random moment: often while still opening the database.
            auto until = Clock::now() + std::chrono::milliseconds(uniform(0, 40));
            while (Clock::now() < until && child.read(until)) {
            }
        } else {
            // After a random number of writes, a little into the next one.
            const int target = uniform(1, 120);
            // Both k and n lines count towards the target, so 120 is about 60 keys. A slow child
            // is killed after five seconds even when short of it.
            auto giveUp = Clock::now() + std::chrono::seconds(5);
            while (child.acks < target && Clock::now() < giveUp && child.read(giveUp)) {
            }
            usleep(useconds_t(uniform(0, 1000)));
        }
        ASSERT_TRUE(child.kill()) << "the child ended before it was killed";
        acked.insert(child.acked.begin(), child.acked.end());
        ackedNext = std::max(ackedNext, child.next);

        const fs::path db = dir / "player.db";
        if (!fs::exists(db)) continue; // killed before it was created
        EXPECT_EQ(test::queryOne(db, "PRAGMA integrity_check"), "ok");
        CapturedLog log;
        auto store = SqliteStore::open(dir.path(), log.log);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(log.errors().empty()) << log.errors().front();
        // At least, not equal: the kill can land after setInt returned and before its line was
        // printed. The store may then hold 8 while the last line read was "n 7".
        EXPECT_GE(store->getInt("Next"), ackedNext);
        std::map<std::string, StoreValue> stored;
        for (auto& e : store->entries())
            stored.emplace(e.key, e.value);
        int lost = 0;
        for (int32_t i : acked) {
            auto it = stored.find(test::killKey(i));
            StoreValue want = test::killValue(i);
            // Floats compare by bits: some are NaNs.
            bool same =
                it != stored.end() && it->second.index() == want.index() &&
                (std::holds_alternative<float>(want) ? std::bit_cast<uint32_t>(std::get<float>(it->second)) ==
                                                           std::bit_cast<uint32_t>(std::get<float>(want))
                                                     : it->second == want);
            if (!same && ++lost <= 5) ADD_FAILURE() << "acknowledged write lost: " << test::killKey(i);
        }
        EXPECT_EQ(lost, 0);
    }
    // Fails a run in which every child died before its first acknowledged key, where the
    // comparisons above would have had nothing to check.
    EXPECT_FALSE(acked.empty());
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("player.db.damaged")) << e.path();
}

} // namespace
} // namespace stuntline
