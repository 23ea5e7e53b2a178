#include "platform/files/data_folder_sync.h"

namespace stuntline {

// The desktop's data folder is on disk: what was written is kept as it is.
void dataFolderChanged() {}

} // namespace stuntline
