/*
 * Opens a journal's target for writing and appends bytes to it through a raw descriptor. The path
 * is checked by name before the open and by descriptor after it, since the file can be swapped in
 * between. The object that create returns owns the descriptor and closes it when destroyed.
 */
#include "platform/journal/journal_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {

std::optional<std::string> JournalFile::refusal(const std::filesystem::path& path) {
    struct stat st {};
    // lstat looks at a link itself instead of its target. A failure here, a missing file included,
    // is no objection; open reports it if it matters.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) return std::string("is a symlink");
    if (!S_ISREG(st.st_mode)) return std::string("is not a regular file");
    return std::nullopt;
}

std::variant<std::unique_ptr<JournalFile>, std::string> JournalFile::create(const std::filesystem::path& path) {
    // Before anything is emptied: only a regular file is written over.
    if (auto why = refusal(path)) return *why;
    struct stat st {};
    // Non-blocking so that a FIFO put in its place since cannot hold the launch; checked again below.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return errno == ELOOP ? std::string("is a symlink") : std::string(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::string("is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<JournalFile>(new JournalFile(fd));
}

JournalFile::~JournalFile() { ::close(fd_); }

bool JournalFile::append(std::span<const uint8_t> bytes, std::string* why) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop carries on from `done`. After a
        // failure the bytes already taken stay in the file.
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (why) *why = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace stuntline
