/*
 * Builds each line before locking, then passes it to the sinks and, when asked to, keeps it.
 */
#include "platform/log/log.h"

#include <cstdio>

namespace stuntline {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::lock_guard lock(mutex_);
    for (auto& sink : sinks_) sink(line);
    // Moved only after the last sink has read it.
    if (keepRecent_) recent_.push_back(std::move(line));
}

std::vector<LogLine> Log::takeRecent() {
    std::vector<LogLine> out;
    std::lock_guard lock(mutex_);
    // The swap empties recent_ without copying lines under the lock.
    out.swap(recent_);
    return out;
}

std::vector<LogLine> Log::snapshot() const {
    std::lock_guard lock(mutex_);
    return recent_;
}

Log::Sink stderrSink() {
    return [](const LogLine& line) {
        auto name = logLevelName(line.level);
        // The level name is a view, so its length is passed instead of relying on a terminator.
        std::fprintf(stderr, "[%.*s] %.*s\n", int(name.size()), name.data(), int(line.text.size()),
                     line.text.data());
    };
}

} // namespace stuntline
