#pragma once
// The engine's log: information, error and exception lines, fanned out to sinks.
// Game code writes a line and carries on; nothing here throws.

#include <functional>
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
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }

    // Lines kept since the last take, for the automation driver's dump and for tests.
    const std::vector<LogLine>& recent() const { return recent_; }
    std::vector<LogLine> takeRecent();

    // Off by default so a long headless run does not grow memory; the driver turns it on.
    void keepRecent(bool keep) { keepRecent_ = keep; }

private:
    std::vector<Sink> sinks_;
    std::vector<LogLine> recent_;
    bool keepRecent_ = false;
};

// A sink that prints "[level] text" to standard error.
Log::Sink stderrSink();

} // namespace stuntline
