#pragma once
// The one way the game gets its store: the database in the data folder when it can be opened,
// otherwise a store in memory, so play always goes on. Never throws.

#include "platform/store/store.h"

#include <filesystem>
#include <memory>

namespace stuntline {

class Log;

// Creates the folder if needed and opens the SqliteStore there; when that is impossible, logs an
// error line and returns a MemoryStore (nothing is saved that session). The log must outlive
// the store.
std::unique_ptr<Store> openStore(const std::filesystem::path& dataFolder, Log& log);

} // namespace stuntline
