#pragma once
// What player.db and its -wal look like on disk before SQLite reads them. SQLite passes over two
// kinds of damage on its own: a file cut short by a few bytes reads as zeros where the bytes are
// missing (a value silently changes), and a log beside an empty or missing database file is
// deleted without a word. Both are caught here, from the file's length and its header.

#include <cstdint>
#include <filesystem>
#include <string>

namespace stuntline {

struct DatabaseFileCheck {
    enum class State {
        Absent,    // no database file and no log worth keeping: a first launch
        Empty,     // a 0-byte file and no log beside it: a first launch cut short, nothing to keep
        Plausible, // whole as far as its length and header tell; SQLite's checks come next
        Damaged,   // `reason` says why
    };
    State state = State::Absent;
    std::string reason;
    // The database's own identity as the main file's header holds it (the header's user version,
    // which the store stamps with a random number), without the log: 0 when none is stamped yet.
    uint32_t identity = 0;
};

// Looks at `db` (following a symlink, as SQLite does) and at `db`-wal. Never blocks on a special
// file: anything but a regular file is Damaged.
DatabaseFileCheck checkDatabaseFile(const std::filesystem::path& db);

// Whether `wal` holds a write-ahead log with at least one frame (SQLite's magic number and room
// for a frame), as opposed to nothing or an empty or foreign file.
bool logHoldsFrames(const std::filesystem::path& wal);

} // namespace stuntline
