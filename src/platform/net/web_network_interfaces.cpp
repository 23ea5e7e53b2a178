#include "platform/net/reachability.h"

#include <emscripten/emscripten.h>

// A page cannot see the machine's interfaces: the browser's online state stands for them. Under
// node, which has no such state, the network counts as there.
EM_JS(int, stuntline_browser_online, (), {
    if (typeof navigator !== 'undefined' && typeof navigator.onLine === 'boolean') return navigator.onLine ? 1 : 0;
    return 1;
});

namespace stuntline {

bool anyNetworkInterfaceUp() { return stuntline_browser_online() != 0; }

} // namespace stuntline
