#include "platform/config/open_link.h"

#include <cerrno>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

// The desktop's way to hand a link on: a process of its own (xdg-open), reaped later.

namespace stuntline {

long SystemLinkOpener::spawnProcess(const std::vector<std::string>& argv) {
    if (argv.empty()) return -EINVAL;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // posix_spawnp takes char* const[] but does not write through it.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) return -long(err);
    return long(pid);
}

void SystemLinkOpener::reapFinished() {
    std::erase_if(children_, [](long child) {
        int status = 0;
        pid_t r = waitpid(pid_t(child), &status, WNOHANG);
        return r != 0; // reaped, or no longer our child
    });
}

} // namespace stuntline
