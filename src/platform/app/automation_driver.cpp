/*
 * Splits a script into lines of words, checks them all, then plays them between frames. load runs
 * splitScript and check; beforeFrame hands the lines to execute until one asks for frames, the
 * script ends or exit_ is set. Pacing and stopping go through shared fields: execute sets
 * waitUntil_, framesLeft_ and exit_, and beforeFrame acts on them. execute reads parsed numbers
 * and names without testing them, so a line has to pass check first. A replay enters by
 * checkAction and runAction instead, past lines_ but through the same check and execute.
 */
#include "platform/app/automation_driver.h"

#include "platform/app/main_loop.h"
#include "platform/app/state_dump.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/net/reachability.h"
#include "platform/store/store.h"
#include "platform/text/number_text.h"
#include "platform/ui/widgets.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace stuntline {

namespace {

// A day of frames at the fixed 60 Hz step.
constexpr int64_t kLongestFrames = int64_t(kLongestRunSeconds) * 60;

// The size test keeps a lone quote mark from counting as both the opening and the closing one.
bool isQuoted(const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }

// A backslash makes the next character literal, whatever it is: "a\"b" becomes a"b, and \n becomes
// a plain n. A word that is not quoted comes back unchanged, backslashes included.
std::string unquote(const std::string& w) {
    if (!isQuoted(w)) return w;
    std::string out;
    for (size_t i = 1; i + 1 < w.size(); ++i) {
        // The bound leaves out the closing quote, so a backslash right before it is kept as a
        // character.
        if (w[i] == '\\' && i + 2 < w.size()) ++i;
        out += w[i];
    }
    return out;
}

std::optional<double> number(const std::string& text) { return parseDouble(text); }

std::optional<int64_t> integer(const std::string& text) { return parseInteger<int64_t>(text); }

// Joins the operation and its optional argument with one space, the form boundTo is asked for: tap
// Open "big door" gives Open big door. Only the argument loses its quotes.
std::string tapLabel(const std::vector<std::string>& words) {
    std::string label = words[1];
    if (words.size() > 2) label.append(" ").append(unquote(words[2]));
    return label;
}

} // namespace

// Blank and comment lines yield no ScriptLine but are still counted, so a message names the line
// as an editor shows it. Quotes and escapes stay in the words, since check and execute tell the
// string "5" from the integer 5 by them.
std::variant<std::vector<ScriptLine>, ScriptError> splitScript(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScriptLine line;
        line.number = number;
        std::string word;
        bool quoted = false, inWord = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (quoted) {
                word += c;
                // An escaped pair is copied whole, so \" does not end the quoted part.
                if (c == '\\' && i + 1 < raw.size()) word += raw[++i];
                else if (c == '"') quoted = false;
                continue;
            }
            // Reached only outside quotes, so "#1" keeps its '#'; elsewhere it ends the line even
            // inside a word, and a#b leaves a.
            if (c == '#') break;
            if (c == ' ' || c == '\t' || c == '\r') {
                if (inWord) line.words.push_back(std::move(word)), word.clear(), inWord = false;
                continue;
            }
            if (c == '"') quoted = true;
            word += c;
            // Set by the opening quote too, so "" is a word of its own and can stand for an empty
            // string.
            inWord = true;
        }
        if (quoted) return ScriptError{"line " + std::to_string(number) + ": unterminated quote"};
        if (inWord) line.words.push_back(std::move(word));
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

AutomationDriver::AutomationDriver(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {}

// Returns nothing when the line is good. The line must have at least one word: splitScript drops
// empty lines and checkAction refuses them. Whatever is accepted here has to be something execute
// can convert, so a change to a verb's arguments belongs in both.
std::optional<std::string> AutomationDriver::check(const ScriptLine& line) const {
    const auto& w = line.words;
    const std::string& verb = w[0];
    size_t args = w.size() - 1;
    auto count = [&](size_t lo, size_t hi) -> std::optional<std::string> {
        if (args < lo || args > hi)
            return verb + " takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                   " argument" + (hi == 1 ? "" : "s");
        return std::nullopt;
    };
    if (verb == "wait") {
        if (auto e = count(1, 1)) return e;
        auto s = number(w[1]);
        if (!s || *s < 0) return "wait: \"" + w[1] + "\" is not a number of seconds (0 or more)";
        if (*s > kLongestRunSeconds)
            return "wait: " + w[1] + " is longer than a day (at most " + std::to_string(int(kLongestRunSeconds)) + " s)";
    } else if (verb == "frames") {
        if (auto e = count(1, 1)) return e;
        auto n = integer(w[1]);
        if (!n || *n < 0 || *n > INT32_MAX) return "frames: \"" + w[1] + "\" is not a number of frames (0 or more)";
        // With 86400 s in a day the limit is 86400 * 60 = 5184000 frames, which the narrowing to
        // int in execute holds without loss.
        if (*n > kLongestFrames)
            return "frames: " + w[1] + " is longer than a day (at most " + std::to_string(kLongestFrames) + " frames)";
    } else if (verb == "tap") {
        if (auto e = count(1, 2)) return e;
    } else if (verb == "key") {
        if (auto e = count(2, 2)) return e;
        if (w[1] != "down" && w[1] != "up") return "key: expected \"down\" or \"up\", got \"" + w[1] + "\"";
        if (!keyFromName(w[2])) return "key: unknown key \"" + w[2] + "\"";
    } else if (verb == "back") {
        if (auto e = count(0, 0)) return e;
    } else if (verb == "focus") {
        if (auto e = count(1, 1)) return e;
        if (w[1] != "lost" && w[1] != "back") return "focus: expected \"lost\" or \"back\", got \"" + w[1] + "\"";
    } else if (verb == "set") {
        if (auto e = count(2, 2)) return e;
        const std::string& v = w[2];
        if (isQuoted(v)) return std::nullopt;
        // The form of the value picks its type: "5" in quotes is a string, 5.0 a float and 5 an
        // integer. execute repeats these tests in the same order.
        if (v.find('.') != std::string::npos) {
            auto f = number(v);
            if (!f) return "set: \"" + v + "\" is not a number";
            // Stored as a 32-bit float: past its range it would be stored as infinity.
            if (!std::isfinite(static_cast<float>(*f))) return "set: " + v + " does not fit a 32-bit float";
        } else {
            auto n = integer(v);
            if (!n) return "set: \"" + v + "\" is not an integer (quote a string, add a '.' for a float)";
            if (*n < INT32_MIN || *n > INT32_MAX) return "set: " + v + " does not fit a 32-bit integer";
        }
    } else if (verb == "network") {
        if (auto e = count(1, 1)) return e;
        if (!reachabilityModeFromName(w[1])) return "network: expected auto, none or local, got \"" + w[1] + "\"";
    } else if (verb == "dump" || verb == "quit") {
        if (auto e = count(0, 0)) return e;
    } else if (auto it = extra_.find(verb); it != extra_.end()) {
        // The built-in verbs are matched first, here and in execute, so an added command of the
        // same name is not reached. One without a check accepts any arguments.
        if (it->second.check) return it->second.check({w.begin() + 1, w.end()});
    } else {
        return "unknown command \"" + verb + "\"";
    }
    return std::nullopt;
}

// Goes on after a bad line so that one attempt reports them all. Added commands must be registered
// before this, or their lines are unknown. lines_ is filled even when the result is false, so the
// caller must not go on to play it.
bool AutomationDriver::load(const std::string& text) {
    auto split = splitScript(text);
    if (auto* e = std::get_if<ScriptError>(&split)) {
        err_ << "script: " << e->message << '\n';
        return false;
    }
    lines_ = std::get<std::vector<ScriptLine>>(std::move(split));
    bool ok = true;
    for (const ScriptLine& line : lines_) {
        if (auto why = check(line)) {
            err_ << "script line " << line.number << ": " << *why << '\n';
            ok = false;
        }
    }
    return ok;
}

// Only notes the stop: beforeFrame and runAction look at exit_ once execute has returned.
void AutomationDriver::fail(const ScriptLine& line, const std::string& message, int code) {
    // A replayed action has no line of its own.
    if (line.number > 0) err_ << "script line " << line.number << ": " << message << '\n';
    else err_ << "replayed " << message << '\n';
    exit_ = true;
    exitCode_ = code;
}

namespace {

// The commands that only queue input or pace the script: the journal has them as the frames and
// events they made.
bool isAction(const std::string& verb) {
    // Names the exceptions, so a verb from addCommand counts as an action here; its recorded flag
    // is tested by the callers.
    return verb != "wait" && verb != "frames" && verb != "key" && verb != "back" && verb != "focus";
}

} // namespace

// The empty test comes first because the later steps, check included, read words[0]. Line number 0
// marks a replayed action for fail.
std::optional<std::string> AutomationDriver::checkAction(const std::vector<std::string>& words) const {
    if (words.empty()) return "an action without words";
    if (!isAction(words[0])) return "\"" + words[0] + "\" is not an action";
    if (auto it = extra_.find(words[0]); it != extra_.end() && !it->second.recorded)
        return "\"" + words[0] + "\" is not an action";
    return check(ScriptLine{0, words});
}

std::optional<int> AutomationDriver::runAction(const std::vector<std::string>& words) {
    execute(ScriptLine{0, words});
    // An added command may have asked for frames through framesAfter. In a replay the journal
    // supplies the frames, so the request is dropped.
    framesLeft_ = 0;
    if (!exit_) return std::nullopt;
    return exitCode_;
}

// Does one command at once or leaves its pacing in waitUntil_ or framesLeft_ for beforeFrame.
bool AutomationDriver::execute(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& verb = w[0];
    // Told before the action runs, so an action that ends the session, such as quit, is seen as
    // well. Built-in actions are not in extra_ and are reported without a further test.
    if (actionObserver_ && isAction(verb)) {
        auto it = extra_.find(verb);
        if (it == extra_.end() || it->second.recorded) actionObserver_(w);
    }
    if (verb == "wait") {
        // The deadline counts from the clock as it stands now: wait 1.5 at 2.0 s ends at 3.5 s.
        // wait 0 is due at once and costs no frame.
        waitUntil_ = engine_.clock().unscaledTime() + *number(w[1]);
        return true;
    }
    if (verb == "frames") {
        framesLeft_ = int(*integer(w[1]));
        return true;
    }
    if (verb == "tap") {
        std::string label = tapLabel(w);
        for (Scene* scene : engine_.loadedScenes())
            for (SceneObject* o : scene->objects()) {
                // An object marked for destruction can still be in its scene's list, and must not
                // take the tap.
                if (o->destroyRequested() || !o->activeInHierarchy()) continue;
                for (Button* b : o->getComponents<Button>())
                    if (b->interactable && b->isActiveAndEnabled() && b->boundTo(label)) {
                        // Only the first match in scene order is tapped. Returning right away also
                        // keeps the loops from going on over lists the tap may have changed.
                        b->tap();
                        return false;
                    }
            }
        fail(line, "tap " + label + ": no active, interactable button is bound to it", 3);
        return false;
    }
    if (verb == "key") {
        engine_.input().queueKey(*keyFromName(w[2]), w[1] == "down");
        return false;
    }
    if (verb == "back") {
        engine_.input().queueBack();
        return false;
    }
    if (verb == "focus") {
        // As the window does: nothing stays held while the player is away.
        if (w[1] == "lost") engine_.input().queuePointer({PointerEvent::Kind::CancelAll});
        engine_.input().queueFocus(w[1] == "back");
        return false;
    }
    if (verb == "set") {
        std::string key = unquote(w[1]);
        const std::string& v = w[2];
        // Quotes are tested before the '.', so "1.5" in quotes is stored as a string.
        if (isQuoted(v)) engine_.store().setString(key, unquote(v));
        else if (v.find('.') != std::string::npos) engine_.store().setFloat(key, float(*number(v)));
        else engine_.store().setInt(key, int32_t(*integer(v)));
        return false;
    }
    if (verb == "network") {
        if (auto* reachability = engine_.service<NetworkReachability>()) reachability->setMode(*reachabilityModeFromName(w[1]));
        else fail(line, "network: this launch has no reachability service", 3);
        return false;
    }
    if (verb == "dump") {
        out_ << dumpState(engine_) << '\n';
        // Flushed so that a program reading the output gets the line while the game is still
        // running.
        out_.flush();
        return false;
    }
    if (verb == "quit") {
        exit_ = true;
        exitCode_ = 0;
        return false;
    }
    if (auto it = extra_.find(verb); it != extra_.end() && it->second.run) {
        // A returned status stops the game even when the command also asks for frames, since
        // beforeFrame tests exit_ before framesLeft_.
        if (auto code = it->second.run(engine_, {w.begin() + 1, w.end()})) {
            exit_ = true;
            exitCode_ = *code;
        }
        framesLeft_ = it->second.framesAfter;
        return framesLeft_ > 0;
    }
    return false;
}

// Called once before each frame, it runs as many commands as are due. After frames 2, this call
// returns Running with one left, the next with none, and the third goes on to the next command:
// two frames have run. Once exit_ is set, every later call returns Exit.
AutomationDriver::Status AutomationDriver::beforeFrame() {
    if (exit_) return Status::Exit;
    for (;;) {
        if (framesLeft_ > 0) {
            --framesLeft_;
            return Status::Running;
        }
        if (waitUntil_ >= 0.0) {
            // A hair of slack so that 60 frames of 1/60 s make one second.
            if (engine_.clock().unscaledTime() < waitUntil_ - 1e-6) return Status::Running;
            // A negative value means that no wait is pending.
            waitUntil_ = -1.0;
        }
        // Tested after the frames and the wait, so a script ending in wait 5 still gets its five
        // seconds before Finished.
        if (next_ >= lines_.size()) return Status::Finished;
        execute(lines_[next_++]);
        if (exit_) return Status::Exit;
    }
}

} // namespace stuntline
