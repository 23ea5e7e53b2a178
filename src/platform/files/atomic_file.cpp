#include "platform/files/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stuntline {

namespace {

struct Fd {
    int fd = -1;
    ~Fd() { close(); }
    int close() {
        int rc = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return rc;
    }
};

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kSuffixDigits = 12;

std::string randomSuffix() {
    static thread_local std::mt19937_64 bits{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
    static constexpr char kHex[] = "0123456789abcdef";
    uint64_t v = bits();
    std::string s(kSuffixDigits, '0');
    for (char& c : s) {
        c = kHex[v & 15];
        v >>= 4;
    }
    return s;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + target.string() + ": " + why;
        return false;
    };
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") return fail("not a file name");
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";

    // Everything below is relative to the folder opened once, so a folder swapped meanwhile
    // cannot redirect the temporary or the rename.
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return fail("folder " + folder.string() + ": " + std::strerror(errno));

    struct stat st {};
    if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Renaming over a device or a FIFO would replace it with a plain file.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
    } else if (errno != ENOENT) {
        return fail(std::strerror(errno));
    }

    // O_EXCL never follows a symlink planted at the name; a name taken by anything is skipped.
    std::string temp;
    Fd file;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        temp = "." + name + std::string(kTemporaryMark) + randomSuffix();
        file.fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (file.fd < 0 && errno != EEXIST) return fail("temporary file: " + std::string(std::strerror(errno)));
    }
    if (file.fd < 0) return fail("no free temporary name");

    auto discard = [&](const std::string& why) {
        file.close();
        ::unlinkat(dir.fd, temp.c_str(), 0);
        return fail(why);
    };
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(file.fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return discard(std::strerror(errno));
        if (n == 0) return discard("nothing written");
        data += n;
        left -= size_t(n);
    }
    // A full disk may only show at the sync or the close (delayed allocation, network folders).
    if (::fsync(file.fd) != 0) return discard(std::strerror(errno));
    if (file.close() != 0) return discard(std::strerror(errno));
    if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) return discard(std::strerror(errno));
    // The rename itself lasts once the folder is synced; some filesystems cannot, which costs only that.
    ::fsync(dir.fd);
    return true;
}

bool isWriteTemporaryName(std::string_view name) {
    // The dot, at least one byte of the target's name, the mark and the digits.
    if (name.size() < 2 + kTemporaryMark.size() + kSuffixDigits || name.front() != '.') return false;
    const std::string_view digits = name.substr(name.size() - kSuffixDigits);
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return name.substr(name.size() - kSuffixDigits - kTemporaryMark.size(), kTemporaryMark.size()) == kTemporaryMark;
}

LeftTemporaries removeLeftTemporaries(const std::filesystem::path& folder) {
    LeftTemporaries out;
    // Read and removed through one descriptor, so a folder swapped meanwhile cannot redirect it.
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return out;
    Fd walk{::dup(dir.fd)};
    DIR* entries = walk.fd >= 0 ? ::fdopendir(walk.fd) : nullptr;
    if (!entries) return out;
    walk.fd = -1; // owned by `entries` now
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(entries))
        if (isWriteTemporaryName(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(entries);
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dir.fd, name.c_str(), 0) == 0) out.removed.push_back(name);
        else out.failed.push_back(name + ": " + std::strerror(errno));
    }
    return out;
}

} // namespace stuntline
