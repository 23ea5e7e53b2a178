// Any bytes as player.db (and, split at a marker, its -wal): opening never crashes or hangs, and
// what it opens takes a write that reads back.
#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Run on tmpfs (TMPDIR=/dev/shm) for speed: every close syncs the disk.
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("stuntline-store-fuzz-" + std::to_string(getpid()));
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder scratch;
    const fs::path& folder = scratch.path;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kWalMarker = "\n--wal--\n";
    const auto split = bytes.find(kWalMarker);
    writeFile(folder / "player.db", bytes.substr(0, split));
    if (split != std::string_view::npos) writeFile(folder / "player.db-wal", bytes.substr(split + kWalMarker.size()));

    stuntline::Log log;
    if (auto store = stuntline::SqliteStore::open(folder, log)) {
        store->setInt("Coins", 7);
        if (store->getInt("Coins") != 7) std::abort();
    }
    return 0;
}
