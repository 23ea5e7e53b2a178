#pragma once
// Reading a file the game did not write itself (settings, levels, vehicles, caches, scripts,
// downloads kept on disk). Only a regular file is read: a FIFO, a device, a directory or a socket is
// refused without blocking, and a file larger than the cap of its kind is refused before it is read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace stuntline {

// Size caps per kind of outside file.
namespace fileCaps {
inline constexpr std::size_t kSettings = 1u << 20;     // settings.json
inline constexpr std::size_t kLevel = 16u << 20;       // one level file
inline constexpr std::size_t kVehicles = 1u << 20;     // vehicles.json
inline constexpr std::size_t kScript = 4u << 20;       // an automation script
inline constexpr std::size_t kJournal = 256u << 20;    // a session's journal (a day of frames fits)
inline constexpr std::size_t kCache = 64u << 20;       // a cache the game wrote itself (font atlas)
inline constexpr std::size_t kFont = 32u << 20;        // a TrueType font file
inline constexpr std::size_t kDocument = 64u << 10;    // a downloaded JSON document
} // namespace fileCaps

// The whole file, or nothing with the reason in *error ("not a regular file", "larger than N
// bytes", the system's error text). Symlinks are followed to their target, which must itself be a
// regular file. Never blocks on a FIFO; reads at most cap bytes even if the file grows meanwhile.
std::optional<std::string> readOutsideFile(const std::filesystem::path& path, std::size_t cap,
                                           std::string* error = nullptr);

} // namespace stuntline
