/*
 * Writes a session to a journal: a header, one record per frame, then an end record. Observers on
 * the engine, its main-thread queue and the driver collect what happens, and a frame stays in
 * frame_ until the next one begins, as deliveries may still join it. start comes first and finish
 * last.
 */
#include "platform/app/journal_recorder.h"

#include "platform/app/automation_driver.h"
#include "platform/core/engine.h"
#include "platform/journal/journal_file.h"
#include "platform/log/log.h"

namespace stuntline {

JournalRecorder::JournalRecorder(std::unique_ptr<JournalFile> file, std::string name, Log& log)
    : file_(std::move(file)), name_(std::move(name)), log_(log) {}

// The observers hold this, so they must be removed if finish has not done so. The engine and
// driver must therefore outlive an unfinished recorder.
JournalRecorder::~JournalRecorder() {
    if (engine_) {
        engine_->setInputObserver({});
        engine_->mainThreadQueue().setDeliveryObserver({});
    }
    if (driver_) driver_->setActionObserver({});
}

void JournalRecorder::start(const JournalHeader& header, Engine& engine, AutomationDriver* driver) {
    buffer_.clear();
    encodeJournalHeader(header, buffer_);
    write(buffer_);
    engine_ = &engine;
    engine.setInputObserver([this](int64_t frame, std::span<const InputEvent> events) {
        // The previous frame is complete only now. The new one takes the actions run since then,
        // and copies the events out of the borrowed span.
        writeFrame();
        frame_ = JournalFrame{frame, std::move(pending_), {events.begin(), events.end()}, {}};
        pending_.clear();
    });
    engine.mainThreadQueue().setDeliveryObserver([this](uint64_t completion) {
        if (frame_ && frame_->deliveries.size() < kMostFrameDeliveries) frame_->deliveries.push_back(completion);
    });
    driver_ = driver;
    if (driver)
        driver->setActionObserver([this](const std::vector<std::string>& words) {
            if (failed_) return;
            // What a reader would refuse is not written.
            if (pending_.size() == kMostFrameActions) {
                failed_ = true;
                log_.error("journal " + name_ + ": more than " + std::to_string(kMostFrameActions) +
                           " actions between two frames; recording stopped");
                return;
            }
            pending_.push_back(words);
        });
}

void JournalRecorder::writeFrame() {
    if (!frame_) return;
    buffer_.clear();
    encodeJournalFrame(*frame_, buffer_);
    frame_.reset();
    write(buffer_);
}

// Actions after the last frame go into the end record. A second call does nothing.
void JournalRecorder::finish(int status) {
    if (!engine_) return;
    writeFrame();
    buffer_.clear();
    encodeJournalEnd({std::move(pending_), status}, buffer_);
    pending_.clear();
    write(buffer_);
    engine_->setInputObserver({});
    engine_->mainThreadQueue().setDeliveryObserver({});
    engine_ = nullptr;
    if (driver_) driver_->setActionObserver({});
    driver_ = nullptr;
}

// After one failure nothing more is written, so no record follows a broken one.
void JournalRecorder::write(const std::vector<uint8_t>& bytes) {
    if (failed_) return;
    std::string why;
    if (file_->append(bytes, &why)) return;
    failed_ = true;
    log_.error("journal " + name_ + ": cannot write (" + why + "); recording stopped");
}

} // namespace stuntline
