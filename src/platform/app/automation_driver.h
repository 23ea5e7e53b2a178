#pragma once
// The automation driver: plays a script against a running engine, one command a line, '#'
// starts a comment. Commands:
//   wait S             run frames for S seconds of the unscaled clock (at most a day)
//   frames N           run N frames (at most a day of 60 Hz frames)
//   tap OPERATION [ARG]  tap the active, interactable button bound to "OPERATION[ ARG]"
//   key down KEY / key up KEY
//   back               a phone's Back key
//   focus lost|back    the player leaving the game (the window losing focus) or coming back
//   set KEY VALUE      store a 32-bit integer, a 32-bit float (VALUE has a '.') or a string ("quoted")
//   network auto|none|local  what reachability reports from now on (auto: the interfaces)
//   dump               print the state as one JSON line on standard output
//   quit
// Keys, Back and focus are queued as the window would queue them, for the next frame's input phase.
// The other commands that act (tap, set, network, dump, quit and the other layers' commands) act
// at once, between frames: they are the driver's actions, which a journal records beside the input.
// The whole script is checked before it runs; a bad line stops it with the line number.
// Other layers add commands through addCommand (the autopilot, screenshots).

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace stuntline {

class Engine;

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words; // the command and its arguments; a quoted word keeps its quotes
};

struct ScriptError {
    std::string message;
};

std::variant<std::vector<ScriptLine>, ScriptError> splitScript(const std::string& text);

class AutomationDriver {
public:
    enum class Status { Running, Finished, Exit };

    // A command of another layer: checks its arguments (returning a message when they are
    // wrong) and runs. Running it may return an exit status to stop the game with.
    struct Command {
        std::function<std::optional<std::string>(const std::vector<std::string>&)> check;
        std::function<std::optional<int>(Engine&, const std::vector<std::string>&)> run;
        // Frames to run before the next command (a screenshot waits for the frame it captures).
        int framesAfter = 0;
        // Whether it is an action a replay runs again; false for one that changes nothing in the game
        // (a screenshot).
        bool recorded = true;
    };

    AutomationDriver(Engine& engine, std::ostream& out, std::ostream& err);

    void addCommand(std::string verb, Command command) { extra_[std::move(verb)] = std::move(command); }

    // Parses and checks the script; false (message on err) when it cannot run.
    bool load(const std::string& text);

    // Runs the commands due before the next frame. Exit carries the status in exitCode().
    Status beforeFrame();
    int exitCode() const { return exitCode_; }

    // Sees each action as it is about to run, with its words (the command first), once at a time;
    // empty removes it.
    using ActionObserver = std::function<void(const std::vector<std::string>& words)>;
    void setActionObserver(ActionObserver observer) { actionObserver_ = std::move(observer); }
    // Whether `words` is an action this driver can run again, and if not why.
    std::optional<std::string> checkAction(const std::vector<std::string>& words) const;
    // Runs a recorded action now (checked before with checkAction); an exit status when it stops
    // the session (quit, or a tap that found no button).
    std::optional<int> runAction(const std::vector<std::string>& words);

private:
    std::optional<std::string> check(const ScriptLine& line) const;
    // Returns true when the command wants frames to run before the next one.
    bool execute(const ScriptLine& line);
    void fail(const ScriptLine& line, const std::string& message, int code);

    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<ScriptLine> lines_;
    size_t next_ = 0;
    int framesLeft_ = 0;
    double waitUntil_ = -1.0;
    bool exit_ = false;
    int exitCode_ = 0;
    std::map<std::string, Command> extra_;
    ActionObserver actionObserver_;
};

} // namespace stuntline
