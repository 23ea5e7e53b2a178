#include "platform/store/database_file_check.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {

namespace fs = std::filesystem;

namespace {

constexpr size_t kHeaderBytes = 100;
constexpr char kMagic[] = "SQLite format 3"; // with its terminating zero: 16 bytes
constexpr size_t kWalHeaderBytes = 32;
constexpr size_t kWalFrameHeaderBytes = 24;
constexpr size_t kMinPageSize = 512;

struct File {
    int fd = -1;
    struct stat st {};
    int error = 0;
    explicit File(const fs::path& path) {
        // O_NONBLOCK: a FIFO in the data folder must not hang the start.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) error = errno;
        else if (::fstat(fd, &st) != 0) error = errno;
    }
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool regular() const { return error == 0 && S_ISREG(st.st_mode); }
    uint64_t size() const { return uint64_t(st.st_size); }
    // The first bytes, or fewer when the file is shorter or cannot be read.
    template <size_t N>
    size_t read(std::array<unsigned char, N>& out) const {
        size_t got = 0;
        while (got < N) {
            ssize_t n = ::pread(fd, out.data() + got, N - got, off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        return got;
    }
};

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

fs::path logOf(const fs::path& db) {
    fs::path wal = db;
    wal += "-wal";
    return wal;
}

DatabaseFileCheck damaged(std::string reason) {
    return {DatabaseFileCheck::State::Damaged, std::move(reason)};
}

} // namespace

bool logHoldsFrames(const fs::path& wal) {
    File f(wal);
    if (!f.regular() || f.size() < kWalHeaderBytes + kWalFrameHeaderBytes + kMinPageSize) return false;
    std::array<unsigned char, 4> magic{};
    if (f.read(magic) != magic.size()) return false;
    uint32_t m = bigEndian(magic.data(), 4);
    return m == 0x377f0682 || m == 0x377f0683;
}

DatabaseFileCheck checkDatabaseFile(const fs::path& db) {
    using State = DatabaseFileCheck::State;
    File f(db);
    const bool log = logHoldsFrames(logOf(db));
    if (f.error == ENOENT) {
        if (log) return damaged("missing, with its log " + logOf(db).filename().string() + " left beside it");
        return {State::Absent, {}};
    }
    // Unreadable here (no permission): SQLite says what is wrong when it opens it.
    if (f.error != 0) return {State::Plausible, {}};
    if (!f.regular()) return damaged(S_ISDIR(f.st.st_mode) ? "a directory, not a file" : "not a regular file");

    const uint64_t size = f.size();
    if (size == 0) {
        if (log) return damaged("empty, with its log " + logOf(db).filename().string() + " left beside it");
        return {State::Empty, {}};
    }
    std::array<unsigned char, kHeaderBytes> header{};
    if (size < kHeaderBytes || f.read(header) < kHeaderBytes)
        return damaged("only " + std::to_string(size) + " bytes long, shorter than a database header");
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return damaged("not an SQLite database");

    uint32_t pageSize = bigEndian(&header[16], 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < kMinPageSize || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return damaged("its header gives an impossible page size of " + std::to_string(pageSize));
    if (size % pageSize != 0)
        return damaged(std::to_string(size) + " bytes long, not a whole number of " + std::to_string(pageSize) +
                       "-byte pages: cut short");
    // The page count in the header counts only when the write that set it also stamped it valid.
    const uint32_t pages = bigEndian(&header[28], 4);
    const bool countValid = pages != 0 && std::memcmp(&header[24], &header[92], 4) == 0;
    if (countValid) {
        const uint64_t expected = uint64_t(pages) * pageSize;
        // A checkpoint cut off by a crash may leave the file longer than its header says until
        // the log is replayed; shorter is always a loss.
        if (size < expected || (size != expected && !log))
            return damaged(std::to_string(size) + " bytes long where its header gives " + std::to_string(pages) +
                           " pages of " + std::to_string(pageSize) + " bytes (" + std::to_string(expected) +
                           ")" + (size < expected ? ": cut short" : ""));
    }
    return {State::Plausible, {}, bigEndian(&header[60], 4)};
}

} // namespace stuntline
