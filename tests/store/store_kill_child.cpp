// The kill test's child: `store_kill_child DIR` writes keys into the store in DIR in a loop until
// it is killed, and after each write has returned prints a line on stdout: "k <i>" for key k<i>,
// "n <next>" for the counter "Next", which tells the next run where to go on from.

#include "kill_values.h"
#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void acknowledge(const std::string& line) {
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) _exit(4); // the parent is gone
        p += n;
        left -= size_t(n);
    }
}

std::string ackLine(char kind, int32_t value) {
    std::string line(1, kind);
    line += ' ';
    line += std::to_string(value);
    line += '\n';
    return line;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_kill_child DIR\n");
        return 2;
    }
    stuntline::Log log;
    log.addSink(stuntline::stderrSink());
    stuntline::SqliteStoreOptions options;
    // Checkpoint often, so some kills land in one, and some in a round holding writers off.
    options.idleCheckpointPages = 16;
    options.checkpointPages = 8;
    options.logCapPages = 24;
    auto store = stuntline::SqliteStore::open(argv[1], log, options);
    if (!store) return 3;
    for (int32_t i = store->getInt("Next");; ++i) {
        stuntline::test::writeKillValue(*store, i);
        acknowledge(ackLine('k', i));
        store->setInt("Next", i + 1);
        acknowledge(ackLine('n', i + 1));
        if (i % 8 == 0) store->idle();
    }
}
