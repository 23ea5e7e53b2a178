#include "platform/files/outside_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::optional<std::string> readOutsideFile(const std::filesystem::path& path, std::size_t cap,
                                           std::string* error) {
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0) {
        setError(error, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        setError(error, std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        setError(error, S_ISDIR(st.st_mode) ? "is a directory, not a regular file" : "not a regular file");
        return std::nullopt;
    }
    if (st.st_size < 0 || std::size_t(st.st_size) > cap) {
        setError(error, "larger than " + std::to_string(cap) + " bytes");
        return std::nullopt;
    }
    // Regular files ignore O_NONBLOCK for reads; clear it anyway so a slow filesystem is waited for.
    int flags = ::fcntl(f.fd, F_GETFL);
    if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);

    std::string bytes;
    bytes.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    // Read one byte past the expected size to see a file that grew since fstat.
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > cap) break;
            bytes.resize(std::min(cap + 1, bytes.size() + 4096));
        }
        ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setError(error, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > cap) {
        setError(error, "larger than " + std::to_string(cap) + " bytes");
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace stuntline
