#pragma once
// The engine's log: information, error and exception lines, fanned out to sinks.
// Game code writes a line and carries on; nothing here throws.
//
// Threads: write, addSink, keepRecent, takeRecent and snapshot may be called from any thread (the
// AdMob stand-in's handlers log from its callback thread); lines reach the sinks and the kept
// lines one whole line at a time, in one order. A sink runs under the log's lock, on the writing
// thread, and must not write to the same log. recent() hands out the kept lines themselves: read
// it only while no other thread writes (tests first wait for the callback thread), else snapshot().

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

enum class LogLevel { Info, Error, Exception };

std::string_view logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void exception(std::string_view text) { write(LogLevel::Exception, text); }
    void write(LogLevel level, std::string_view text);

    // Sinks are called in the order they were added, on the writing thread.
    void addSink(Sink sink) {
        std::lock_guard lock(mutex_);
        sinks_.push_back(std::move(sink));
    }

    // Lines kept since the last take, for the automation driver's dump and for tests.
    const std::vector<LogLine>& recent() const { return recent_; }
    std::vector<LogLine> takeRecent();
    std::vector<LogLine> snapshot() const;

    // Off by default so a long headless run does not grow memory; the driver turns it on.
    void keepRecent(bool keep) {
        std::lock_guard lock(mutex_);
        keepRecent_ = keep;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Sink> sinks_;
    std::vector<LogLine> recent_;
    bool keepRecent_ = false;
};

// A sink that prints "[level] text" to standard error.
Log::Sink stderrSink();

} // namespace stuntline
