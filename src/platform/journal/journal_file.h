#pragma once
// The file a journal is written to as the session goes: each record is appended with one write,
// so a session that is killed keeps every record written before. The target is opened without
// following a symlink and must be a regular file (or not exist yet); a FIFO, a device or a
// symlink is refused with the reason.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace stuntline {

class JournalFile {
public:
    // Why the file at `path` may not become a journal (a symlink, a FIFO, a device, a folder),
    // or nothing: a check that changes nothing, for a launch to make before anything else.
    static std::optional<std::string> refusal(const std::filesystem::path& path);
    // Creates or empties the file, or says why it cannot (checked again).
    static std::variant<std::unique_ptr<JournalFile>, std::string> create(const std::filesystem::path& path);
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Writes the bytes whole; false with the reason when the disk refused them.
    bool append(std::span<const uint8_t> bytes, std::string* why = nullptr);

private:
    explicit JournalFile(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace stuntline
