#pragma once
// The player's persistent data folder: the store's database and the promo cache live here.
// File names are plain names inside the folder; a name that could leave it is refused.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class Log;
class MainThreadQueue;

// --data-dir, else $XDG_DATA_HOME/stuntline, else ~/.local/share/stuntline.
std::filesystem::path resolveDataFolder(const std::optional<std::string>& dataDirFlag);

class DataFolder {
public:
    DataFolder(std::filesystem::path root, Log& log);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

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
    // syncs: `done` runs on the main thread through `queue`, tied to `owner`, with an empty text
    // once the file holds the bytes, else the reason, and the caller writes the error line
    // (nothing is logged from the worker). It is due at the first drain after the call; a window's
    // frames see it at the first drain after the write ended (a refused name, or a folder that
    // cannot be made, at once), and a headless run's drain waits for it there. With background
    // writes off (the default, and headless runs) the write is done on the calling thread.
    // One worker thread, started by the first such write, writes them one after another in the
    // order asked: a burst of writes costs the frame no thread start each, and leaves the other
    // cores to the frame. Main thread only. Destroying the folder waits for the writes asked for.
    using WriteDone = std::function<void(const std::string& failure)>;
    void writeInBackground(std::string_view name, std::string bytes, MainThreadQueue& queue,
                           std::weak_ptr<const void> owner, WriteDone done);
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
    class Writer;
    std::unique_ptr<Writer> writer_; // the worker, once a background write has been asked for
};

} // namespace stuntline
