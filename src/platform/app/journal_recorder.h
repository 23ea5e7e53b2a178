#pragma once
// Records a session as it goes (--record): every frame's input events as the engine applies them,
// the driver's actions run before that frame and the completions its input phase delivered.
// A frame is appended to the journal file when the next one starts (a killed session loses at most
// the frame it was in); finish() writes the last frame and the end. A write the disk refuses is an
// error line and ends the recording, never the session.

#include "platform/journal/journal_format.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stuntline {

class AutomationDriver;
class Engine;
class JournalFile;
class Log;

class JournalRecorder {
public:
    JournalRecorder(std::unique_ptr<JournalFile> file, std::string name, Log& log);
    ~JournalRecorder();
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    // Writes the header and watches the engine's input and the driver's actions (no driver: none)
    // until destroyed.
    void start(const JournalHeader& header, Engine& engine, AutomationDriver* driver);
    // The session ended with `status`: the actions since the last frame and the status.
    void finish(int status);

private:
    void write(const std::vector<uint8_t>& bytes);
    void writeFrame();

    std::unique_ptr<JournalFile> file_;
    std::string name_;
    Log& log_;
    Engine* engine_ = nullptr;
    AutomationDriver* driver_ = nullptr;
    std::vector<JournalAction> pending_;
    std::optional<JournalFrame> frame_; // the frame under way
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
};

} // namespace stuntline
