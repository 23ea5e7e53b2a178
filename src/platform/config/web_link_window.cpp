#include "platform/config/open_link.h"

#include <cerrno>

#include <emscripten/emscripten.h>

// The browser's way to hand a link on: a new window of the page's browser. It is opened in the
// frame that handles the tap, which the browser still counts as the player's gesture, so a popup
// blocker lets it through; a blocked one reads as refused. There is no process to reap.

namespace {

// 1 opened, 0 blocked, -1 no window to open it from (node).
EM_JS(int, stuntline_open_window, (const char* url), {
    if (typeof window === 'undefined' || typeof window.open !== 'function') return -1;
    var opened = window.open(UTF8ToString(url), '_blank');
    if (!opened) return 0;
    try { opened.opener = null; } catch (e) {}
    return 1;
});

} // namespace

namespace stuntline {

long SystemLinkOpener::spawnProcess(const std::vector<std::string>& argv) {
    if (argv.empty()) return -EINVAL;
    switch (stuntline_open_window(argv.back().c_str())) {
    case 1: return 0;
    case 0: return -EPERM;
    default: return -ENOSYS;
    }
}

void SystemLinkOpener::reapFinished() { children_.clear(); }

} // namespace stuntline
