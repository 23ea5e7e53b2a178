#include "platform/files/data_folder_sync.h"

#include <emscripten/em_asm.h>

namespace stuntline {

// The page's script (web_data_folder.js) owns the IDBFS mount and its debounced sync; the file
// system lives on the page's thread, so the request goes there.
void dataFolderChanged() {
    MAIN_THREAD_ASYNC_EM_ASM({
        if (typeof Module['stuntlineDataFolderChanged'] === 'function') Module['stuntlineDataFolderChanged']();
    });
}

} // namespace stuntline
