#pragma once
// The player's persistent data folder: the store's database and the promo cache live here.
// File names are plain names inside the folder; a name that could leave it is refused.

#include <filesystem>
#include <future>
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
    // The same write on a worker thread, for a caller that must not hold its frame while the disk
    // syncs: the result is empty once the file holds the bytes, else the reason, and the caller
    // writes the error line (nothing is logged from the worker). A refused name or a folder that
    // cannot be made is a result at once. Destroying the result waits for the write to end.
    // With background writes off (the default, and headless runs, whose frames do not follow the
    // clock on the wall) the write is done on the calling thread and the result is ready at once,
    // so a scripted run does the same in the same frames whatever the disk's speed.
    std::future<std::string> writeInBackground(std::string_view name, std::string bytes);
    void setBackgroundWrites(bool on) { backgroundWrites_ = on; }
    bool remove(std::string_view name);
    // Removes the temporaries that writes killed before their rename left in the folder (see
    // removeLeftTemporaries), with an information line naming how many and an error line for any
    // that stays. Only once this launch holds the folder (DataFolderLock): another launch's write
    // under way would lose its temporary.
    void removeLeftTemporaries();

    // Full path of a plain name, or empty when the name is refused.
    std::filesystem::path pathOf(std::string_view name) const;

private:
    std::filesystem::path root_;
    Log& log_;
    bool backgroundWrites_ = false;
};

} // namespace stuntline
