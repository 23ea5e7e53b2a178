#pragma once
// Plays a journal again (--replay) on an engine built as the recorded launch was: before each
// frame its recorded actions through the driver, then its events queued and the frame run with
// the completions the session's frame delivered (waited for if not finished yet, and no others),
// and after the last frame the actions of the end. A journal is checked whole before anything of it
// runs, so one that is cut short or damaged changes nothing.

#include "platform/journal/journal_format.h"

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <variant>

namespace stuntline {

class AutomationDriver;
class Engine;

// Reads the whole journal without running it: the header, then every record to the end, each
// action checked by `checkAction` when given. Its header, or why it cannot be replayed (one line).
using JournalActionCheck = std::function<std::optional<std::string>(const JournalAction&)>;
std::variant<JournalHeader, std::string> checkJournal(std::span<const uint8_t> bytes,
                                                      const JournalActionCheck& checkAction = {});

// Runs the checked journal's session; returns the exit status (a recorded quit, a replayed
// action that stopped it, or a stop signal), and says on `err` where a replay could not follow it.
int runReplay(Engine& engine, std::span<const uint8_t> bytes, AutomationDriver& driver, std::ostream& err);

} // namespace stuntline
