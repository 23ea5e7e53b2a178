#pragma once
// Writing a file whole or not at all. The bytes go to a fresh temporary file in the target's
// folder (created exclusively, never through a symlink), are synced, and the temporary is renamed
// over the target; a crash leaves the old file or the new one, never half of one. Used for every
// file the game writes itself: data-folder files, the font cache, screenshots.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

// True once `target` holds exactly `bytes`. False, with the reason in *error (when given), when any
// step fails: the folder cannot be opened, the temporary cannot be made, a write or the sync fails
// (a full disk), or the rename does; no temporary is left behind then. A target that exists but is
// not a regular file or a symlink (a device such as /dev/full, a FIFO, a directory) is refused
// rather than replaced. A symlink at the target is replaced by the file, never written through.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error);

// Whether `name` is one of the temporaries the write above makes: "." + the target's name +
// ".tmp-" + 12 lowercase hex digits.
bool isWriteTemporaryName(std::string_view name);

struct LeftTemporaries {
    std::vector<std::string> removed; // names
    std::vector<std::string> failed;  // "<name>: <reason>"
};

// Removes from `folder` what writes killed before their rename left behind: regular files whose
// name has exactly the shape above. A symlink of that name is left alone (never followed) and no
// subfolder is entered. Only for a folder no other process writes in: a write under way there
// would lose its temporary.
LeftTemporaries removeLeftTemporaries(const std::filesystem::path& folder);

} // namespace stuntline
