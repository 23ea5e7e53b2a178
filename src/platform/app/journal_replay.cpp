/*
 * Checks a recorded journal and plays it back into the engine. checkJournal reads the bytes to the
 * end record without touching the engine, and runReplay then reads the same bytes afresh with its
 * own reader. For each recorded frame it runs the actions, queues the input events, schedules the
 * deliveries and runs one frame. The order matters, because the frame consumes what was queued
 * just before it. runReplay ends at the end record, or earlier with the status of a signal, an
 * action or a mismatch.
 */
#include "platform/app/journal_replay.h"

#include "platform/app/automation_driver.h"
#include "platform/app/stop_signals.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"

namespace stuntline {

std::variant<JournalHeader, std::string> checkJournal(std::span<const uint8_t> bytes,
                                                      const JournalActionCheck& checkAction) {
    JournalReader reader(bytes);
    auto header = reader.header();
    if (auto* e = std::get_if<JournalError>(&header)) return e->message;
    auto checked = [&](const std::vector<JournalAction>& actions) -> std::optional<std::string> {
        if (!checkAction) return std::nullopt;
        for (const JournalAction& action : actions)
            if (auto why = checkAction(action)) return why;
        return std::nullopt;
    };
    for (;;) {
        auto record = reader.next();
        if (auto* e = std::get_if<JournalError>(&record)) return e->message;
        if (auto* frame = std::get_if<JournalFrame>(&record)) {
            if (auto why = checked(frame->actions)) return "frame " + std::to_string(frame->frame) + ": " + *why;
            continue;
        }
        if (auto why = checked(std::get<JournalEnd>(record).actions)) return "the end: " + *why;
        return std::get<JournalHeader>(header);
    }
}

int runReplay(Engine& engine, std::span<const uint8_t> bytes, AutomationDriver& driver, std::ostream& err) {
    // Other threads' work reaches the game in the frames the session saw it in.
    engine.mainThreadQueue().setArrival(MainThreadQueue::Arrival::Scheduled);
    JournalReader reader(bytes);
    (void)reader.header();
    auto act = [&driver](const std::vector<JournalAction>& actions) -> std::optional<int> {
        for (const JournalAction& action : actions)
            if (auto status = driver.runAction(action)) return status;
        return std::nullopt;
    };
    for (;;) {
        // Looked at before each record, so a signal stops the replay between frames. The status
        // follows the shell's convention: SIGTERM, 15, gives 143.
        if (int sig = stopSignal()) return 128 + sig;
        auto record = reader.next();
        // A status from one of the closing actions wins over the recorded one.
        if (auto* end = std::get_if<JournalEnd>(&record)) return act(end->actions).value_or(end->status);
        if (auto* e = std::get_if<JournalError>(&record)) { // checked before: only if the bytes changed
            err << "stuntline: --replay: " << e->message << '\n';
            return 2;
        }
        auto& frame = std::get<JournalFrame>(record);
        // The clock counts the frames already run, so with 4 behind it only a record numbered 5 is
        // accepted. A gap or a repeat ends the replay.
        if (engine.clock().frameCount() + 1 != frame.frame) {
            err << "stuntline: --replay: the journal's frame " << frame.frame << " comes after frame "
                << engine.clock().frameCount() << " of this launch\n";
            return 2;
        }
        // The recorded session stopped here too (a quit, or a tap that found no button).
        if (auto status = act(frame.actions)) return *status;
        for (InputEvent& event : frame.events) engine.input().queue(std::move(event));
        // Scheduled for the next drain, so it has to come before runFrame. An empty list is passed
        // on too.
        engine.mainThreadQueue().scheduleNextDrain(std::move(frame.deliveries));
        engine.runFrame();
    }
}

} // namespace stuntline
