// Runs one command with a display, for end-to-end tests of the windowed game:
//   with_display [--file-size-limit BYTES] -- COMMAND [ARGS...]
// DISPLAY when set, else an Xvfb of this process's own (virtual_display.h), ended when the command
// has. --file-size-limit makes every file the command writes fail past BYTES, as a full disk
// does (the write errors; the signal a shell would die of is ignored). Exits with the command's
// status, 128 + its signal, or 125 when the display or the command cannot be had.

#include "virtual_display.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    long long sizeLimit = -1;
    int first = 1;
    for (; first < argc; ++first) {
        std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--file-size-limit" && first + 1 < argc) {
            sizeLimit = std::atoll(argv[++first]);
            continue;
        }
        std::fprintf(stderr, "with_display: unknown option %s\n", arg.c_str());
        return 125;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: with_display [--file-size-limit BYTES] -- COMMAND [ARGS...]\n");
        return 125;
    }
    std::string error;
    if (!stuntline::testing::ensureDisplay(error)) {
        std::fprintf(stderr, "with_display: %s\n", error.c_str());
        return 125;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("with_display: fork");
        return 125;
    }
    if (pid == 0) {
        if (sizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN); // stays ignored across exec
            rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execvp(argv[first], argv + first);
        std::fprintf(stderr, "with_display: cannot run %s: %s\n", argv[first], std::strerror(errno));
        std::_Exit(125);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 125;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
