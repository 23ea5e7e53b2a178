/*
 * Takes an exclusive flock on a file in the data folder and wraps the outcome in an object that
 * holds the lock for as long as it lives. The take function opens the file, checks its type and
 * then tries the lock, and each failure leaves with a state and a reason. Only the Held state
 * carries an open descriptor, and closing that descriptor is what releases the lock.
 */
#include "platform/files/data_folder_lock.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {

namespace fs = std::filesystem;

DataFolderLock::DataFolderLock(State state, fs::path file, std::string reason, int fd)
    : state_(state), file_(std::move(file)), reason_(std::move(reason)), fd_(fd) {}

// The source is left with -1, so destroying it does not close the descriptor and drop the lock the
// new object now owns.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : state_(other.state_), file_(std::move(other.file_)), reason_(std::move(other.reason_)),
      fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

DataFolderLock DataFolderLock::take(const fs::path& folder) {
    const fs::path file = folder / kFileName;
    auto without = [&](State state, std::string reason, int fd = -1) {
        if (fd >= 0) ::close(fd);
        return DataFolderLock(state, file, std::move(reason), -1);
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return without(State::Unguarded, "the folder cannot be created: " + ec.message());

    // Never through a symlink, never waiting on a FIFO; close-on-exec, so a program the game
    // starts (the link opener) does not keep the folder held after the game has ended.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.c_str(), flags | O_CREAT, 0644);
    // Creation was denied, but a lock file already there may still open for reading, and flock
    // needs no write access.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = ::open(file.c_str(), flags);
        // Neither there nor possible to make: a folder this launch cannot write in.
        if (fd < 0 && (errno == ENOENT || errno == EACCES))
            return without(State::Unguarded, "the folder cannot be written here");
    }
    if (fd < 0) {
        if (errno == ELOOP) return without(State::Refused, "a symlink");
        if (errno == EISDIR) return without(State::Refused, "not a regular file");
        return without(State::Refused, std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) return without(State::Refused, std::strerror(errno), fd);
    // Checked on the open descriptor, so the answer concerns the very file about to be locked. A
    // FIFO gets this far because a non-blocking open for reading succeeds at once.
    if (!S_ISREG(st.st_mode)) return without(State::Refused, "not a regular file", fd);

    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) return without(State::InUse, "another launch of the game is using it", fd);
        return without(State::Refused, std::strerror(errno), fd);
    }
    return DataFolderLock(State::Held, file, {}, fd);
}

} // namespace stuntline
