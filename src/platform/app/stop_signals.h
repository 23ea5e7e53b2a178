#pragma once
// SIGTERM and SIGINT (Ctrl-C). The first one asks the game to stop: the main loop sees it before
// its next frame and ends the run cleanly, so the store closes as usual. A game stuck inside a
// frame never gets there, so the first signal also puts both back to their default action: a
// second SIGTERM or SIGINT ends the process at once.

namespace stuntline {

// Installs the handlers, once, before anything else (SDL then leaves them alone). A signal the
// parent set to be ignored (a background job's SIGINT) stays ignored.
void installStopSignals();

// The signal that asked the game to stop, or 0.
int stopSignal();

} // namespace stuntline
