#pragma once
// The player's persistent data folder: the store's database and the promo cache live here.
// File names are plain names inside the folder; a name that could leave it is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stuntline {

class Log;

// --data-dir, else $XDG_DATA_HOME/stuntline, else ~/.local/share/stuntline.
std::filesystem::path resolveDataFolder(const std::optional<std::string>& dataDirFlag);

class DataFolder {
public:
    DataFolder(std::filesystem::path root, Log& log);

    const std::filesystem::path& root() const { return root_; }

    // Creates the folder if needed; false (with an error line) when it cannot be made.
    bool ensureExists();

    // True for a plain file name: no separators, not "." or "..", not empty, no NUL.
    static bool isPlainName(std::string_view name);

    bool exists(std::string_view name) const;
    // The file's bytes; nothing when it is not there. Read as outside input (readOutsideFile, the
    // cache cap): anything but a regular file, or one too large, is nothing with an error line.
    std::optional<std::string> read(std::string_view name) const;
    // Whole or not at all (writeFileAtomically): a crash never leaves a half-written file and a
    // link planted in the folder is never written through. False, with an error line giving the
    // reason, when any step fails (a full disk, no permission, a FIFO or device at the name).
    bool write(std::string_view name, std::string_view bytes);
    bool remove(std::string_view name);

    // Full path of a plain name, or empty when the name is refused.
    std::filesystem::path pathOf(std::string_view name) const;

private:
    std::filesystem::path root_;
    Log& log_;
};

} // namespace stuntline
