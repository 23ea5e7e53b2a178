#pragma once
// One launch per data folder. Two launches on one folder would each write their own copy of the
// player's values over the other's (a vehicle bought in one and its price never paid once the
// other saves its balance), so a launch holds an advisory lock on a file in the folder for its
// whole life. The system releases the lock when the process ends however it ends, a kill
// included, so a launch after a crash is never refused.

#include <filesystem>
#include <string>

namespace stuntline {

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "stuntline.lock";

    enum class State {
        Held,      // this launch holds the folder
        InUse,     // another live launch holds it
        Unguarded, // the folder cannot be written here (read-only, no permission): nothing a
                   // second launch could overwrite, so play goes on without the lock
        Refused,   // the lock file is not one we can lock (a symlink, a FIFO, a folder...)
    };

    // Creates the folder if needed and takes the lock without waiting. Never blocks, never throws.
    static DataFolderLock take(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    // Releases the lock.
    ~DataFolderLock();

    State state() const { return state_; }
    // Why the lock is not held, for the line that says so; empty when Held.
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    DataFolderLock(State state, std::filesystem::path file, std::string reason, int fd);

    State state_;
    std::filesystem::path file_;
    std::string reason_;
    int fd_;
};

} // namespace stuntline
