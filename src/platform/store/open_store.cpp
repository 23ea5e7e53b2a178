/*
 * Tries the SQLite store in the data folder first and, when the folder or the database cannot be
 * had, hands back an empty store in memory instead of an error.
 */
#include "platform/store/open_store.h"

#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

#include <exception>

namespace stuntline {

std::unique_ptr<Store> openStore(const std::filesystem::path& dataFolder, Log& log) {
    try {
        DataFolder folder(dataFolder, log);
        if (folder.ensureExists())
            if (auto store = SqliteStore::open(dataFolder, log)) return store;
    } catch (const std::exception& e) {
        log.exception(std::string("opening the player data store: ") + e.what());
    } catch (...) {
        log.exception("opening the player data store: unknown exception");
    }
    // Reached when ensureExists returns false, open returns null or either one throws.
    log.error("playing on with player data in memory only: nothing will be saved this session");
    return std::make_unique<MemoryStore>();
}

} // namespace stuntline
