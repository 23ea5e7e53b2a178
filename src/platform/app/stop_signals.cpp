#include "platform/app/stop_signals.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace stuntline {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
// Set before any handler runs; an ignored signal is never caught, so never reset either.
bool gCaught[2] = {false, false}; // SIGTERM, SIGINT

void writeLine(const char* text) {
    // Only write(2) is safe here; a short write is left as it is.
    ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)n;
}

void onStopSignal(int sig) {
    struct sigaction def {};
    def.sa_handler = SIG_DFL;
    sigemptyset(&def.sa_mask);
    if (gCaught[0]) ::sigaction(SIGTERM, &def, nullptr);
    if (gCaught[1]) ::sigaction(SIGINT, &def, nullptr);
    gStopSignal = sig;
    writeLine(sig == SIGINT ? "stuntline: interrupted; stopping (interrupt again to end at once)\n"
                            : "stuntline: terminated; stopping (signal again to end at once)\n");
}

void installOne(int sig, bool& caught) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    caught = true;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    action.sa_flags = SA_RESTART;
    if (::sigaction(sig, &action, nullptr) != 0) caught = false;
}

} // namespace

void installStopSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    installOne(SIGTERM, gCaught[0]);
    installOne(SIGINT, gCaught[1]);
}

int stopSignal() { return gStopSignal; }

} // namespace stuntline
