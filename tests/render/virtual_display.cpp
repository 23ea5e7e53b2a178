/*
 * Gives the process one usable display and remembers the outcome for later callers. If the
 * environment names none, it forks and execs Xvfb, waits on a pipe for the display number and puts
 * it into DISPLAY. The child's pid is shared between the start and the exit handler: -1 means
 * there is nothing to stop. Errors travel back as text, with the end of the server's output
 * attached when it could be captured.
 */
#include "virtual_display.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stuntline::testing {

namespace {

// Child still to be stopped and reaped, or -1. Once waitpid has collected it the kernel may reuse
// the number, so it must go back to -1 or the exit handler could signal an unrelated process.
pid_t serverPid = -1;

std::string findOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string candidate(dirs.substr(0, colon));
        candidate += std::string("/") + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    return {};
}

// What the server said before it failed, for the error.
std::string tail(int fd) {
    // The server writes through a copy of this descriptor and shares its file offset, which stands
    // at the end of the log; without the rewind the read would find nothing.
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    if (text.size() > 2000) text = "..." + text.substr(text.size() - 2000);
    return text;
}

void stopServer() {
    if (serverPid <= 0) return;
    ::kill(serverPid, SIGTERM);
    // A few seconds for a clean exit (it removes its lock and socket), then no more waiting.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(serverPid, nullptr, WNOHANG) == serverPid) {
            serverPid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(serverPid, SIGKILL);
    ::waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

bool startServer(std::string& error, int startSeconds) {
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty()) {
        error = "no display and no Xvfb on PATH (Debian: xvfb)";
        return false;
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    int log = ::memfd_create("xvfb-log", MFD_CLOEXEC);
    // Taken before the fork: if the parent dies before the child has asked for its death signal,
    // that signal would not come, and the changed parent pid is how the child notices.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(ready[0]);
        ::close(ready[1]);
        if (log >= 0) ::close(log);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(ready[1], 3);
        int quiet = log >= 0 ? log : ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        const char* argv[] = {xvfb.c_str(), "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                              "-noreset", nullptr};
        ::execv(xvfb.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(ready[1]);
    serverPid = pid;
    std::atexit(stopServer);

    // The server writes its display number once it accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(startSeconds);
    bool done = false;
    while (!done) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{ready[0], POLLIN, 0};
        int n = ::poll(&p, 1, int(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char c;
        ssize_t got = ::read(ready[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        // End of file can show up here because the parent closed its own write end after the fork.
        if (got <= 0) break; // the server closed it: it exited
        // "99" and a newline lead to DISPLAY=:99; a newline before the first digit is ignored.
        if (c == '\n') done = !number.empty();
        else if (c >= '0' && c <= '9') number += c;
    }
    ::close(ready[0]);
    if (!done) {
        int status = 0;
        // Checks without blocking whether the server died or is just slow; a slow one is stopped
        // so that it does not linger.
        bool exited = ::waitpid(pid, &status, WNOHANG) == pid;
        if (exited) serverPid = -1;
        else stopServer();
        error = exited ? "Xvfb exited before it was ready" : "Xvfb was not ready within " + std::to_string(startSeconds) + " s";
        if (log >= 0) error += ": " + tail(log);
        if (log >= 0) ::close(log);
        return false;
    }
    if (log >= 0) ::close(log);
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

} // namespace

// The statics keep the first result, so a later call's startSeconds has no effect.
bool ensureDisplay(std::string& error, int startSeconds) {
    static bool tried = false, ok = false;
    static std::string firstError;
    if (!tried) {
        tried = true;
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        ok = (display && *display) || (wayland && *wayland) || startServer(firstError, startSeconds);
    }
    error = firstError;
    return ok;
}

} // namespace stuntline::testing
