#include "platform/app/page_events.h"

namespace stuntline {

// A desktop window has no page around it: SDL's own events are all there is.
void startPageEvents() {}
PageEvents takePageEvents() { return {}; }

} // namespace stuntline
