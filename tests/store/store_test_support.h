#pragma once
// Shared by the store tests: a fresh folder per test, log capture, and a look at the database
// through a connection of its own.

#include "platform/log/log.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stuntline::test {

// A folder unique to this test (under `base`, else the system's temporary folder), removed with
// everything in it at the end.
class TempDir {
  public:
    TempDir();
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A log that keeps its lines for the test to read.
struct CapturedLog {
    CapturedLog() { log.keepRecent(true); }
    std::vector<std::string> errors() const;
    std::vector<std::string> infos() const;
    Log log;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// The first column of the first row of `sql`, as text, run on the database at `db`; null when the
// query fails or yields nothing. `mainFileOnly` reads the main file as it is on disk and ignores
// the WAL, which shows what a checkpoint has moved into it.
std::optional<std::string> queryOne(const std::filesystem::path& db, const std::string& sql,
                                    bool mainFileOnly = false);

// Runs `sql` on the database at `db` and closes without a checkpoint, leaving the changes in its
// -wal (and the -shm beside it), as a game killed after the write would. False when it fails.
bool writeWithoutCheckpoint(const std::filesystem::path& db, const std::string& sql);

// Runs `body` in a forked child and returns what it returned (its list of problems, empty when all
// is well), or what went wrong with the child. With `asNobody`, a child running as root first
// drops to the user "nobody", for whom a folder of root's is read-only as for any player.
std::string runInChild(const std::function<std::string()>& body, bool asNobody = false);

} // namespace stuntline::test
