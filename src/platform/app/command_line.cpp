/*
 * Turns the argument list into a CommandLine in one pass, stopping at the first error. Each option
 * either stands alone or takes a value, written as --name=value or as the next argument. Rules
 * between options are checked after the loop, so their order does not matter. An option given
 * twice keeps its last value. Nothing is opened or run here: file names are passed on as text.
 */
#include "platform/app/command_line.h"

#include "platform/app/main_loop.h"
#include "platform/text/number_text.h"

namespace stuntline {

namespace {

// Refuses negative numbers as well as text that is no integer; 0 is a valid index.
std::optional<int> parseIndex(const std::string& text) {
    auto v = parseInteger<int>(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

std::optional<double> parseSeconds(const std::string& text) {
    auto v = parseDouble(text);
    if (!v || *v < 0.0) return std::nullopt;
    return v;
}

} // namespace

// The limits and defaults are written out as text, so a change to kLongestRunSeconds or to an
// option has to be made here too.
std::string usageText() {
    return "usage: stuntline [options]\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          no window, no audio device; a fixed 60 Hz clock run as fast as it can\n"
           "  --data-dir DIR      player data folder (default $XDG_DATA_HOME/stuntline or\n"
           "                      ~/.local/share/stuntline)\n"
           "  --config FILE       settings file (default: the shipped data/settings.json)\n"
           "  --script FILE       run an automation script; - reads standard input\n"
           "  --seconds S         stop after S seconds of the game clock (at most 86400)\n"
           "  --level N           store level N as the current level and go straight to the run\n"
           "  --vehicle N         store vehicle N as the current vehicle and go straight to the run\n"
           "  --autopilot         drive the player's vehicle along the level's waypoints\n"
           "  --scene NAME        go straight to the named scene after the start-up scene, e.g. the\n"
           "                      ad test scenes AdsTest and GamePlay (for development)\n"
           "  --windowed          play in a window (the default where a display exists)\n"
           "  --fullscreen        play fullscreen at the desktop's resolution\n"
           "  --resolution WxH    the window's size, e.g. 1920x1080; headless, the screen's size\n"
           "                      the layout is for (default 1280x720)\n"
           "  --record FILE       write the session's journal to FILE as it goes (windowed or headless)\n"
           "  --replay FILE       play a recorded journal again headless, from the same starting data\n"
           "                      folder and settings; a journal of another build, other settings or\n"
           "                      cut short is refused with status 2\n";
}

// --help and --version only set a flag and parsing goes on, so a wrong option after them is still
// an error.
std::variant<CommandLine, CommandLineError> parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Cut at the first '=', so --config=a=b gives the value a=b. Only arguments starting
            // with "--" are cut; a path with '=' given as a separate value stays whole.
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // Prefers the value after '='; otherwise takes the next argument and moves i past it, so
        // the loop does not read it as an option. It must be called at most once per option. The
        // next argument is taken whatever it looks like: --script --help names a script "--help".
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) return std::nullopt;
            (void)what;
            return args[++i];
        };
        // Lets the options without a value refuse one: --headless=no is an error and does not
        // quietly turn headless on.
        auto flagOnly = [&]() { return !inlineValue; };

        if (arg == "--help" || arg == "-h") {
            if (!flagOnly()) return CommandLineError{"--help takes no value"};
            cl.help = true;
        } else if (arg == "--version") {
            if (!flagOnly()) return CommandLineError{"--version takes no value"};
            cl.version = true;
        } else if (arg == "--headless") {
            if (!flagOnly()) return CommandLineError{"--headless takes no value"};
            cl.headless = true;
        } else if (arg == "--data-dir" || arg == "--config" || arg == "--script" || arg == "--scene" ||
                   arg == "--record" || arg == "--replay") {
            auto v = value(arg.c_str());
            // --scene= gives a value that is present but empty, so both cases are tested. A lone
            // "-" passes, as --script needs.
            if (!v || v->empty()) return CommandLineError{arg + " needs a value"};
            if (arg == "--data-dir") cl.dataDir = *v;
            else if (arg == "--config") cl.config = *v;
            else if (arg == "--scene") cl.scene = *v;
            else if (arg == "--record") cl.record = *v;
            else if (arg == "--replay") cl.replay = *v;
            else cl.script = *v;
        } else if (arg == "--windowed" || arg == "--fullscreen") {
            if (!flagOnly()) return CommandLineError{arg + " takes no value"};
            // Both options write the same field, so the later of the two wins.
            cl.fullscreen = arg == "--fullscreen";
        } else if (arg == "--resolution") {
            auto v = value("--resolution");
            if (!v) return CommandLineError{"--resolution needs a value"};
            auto x = v->find_first_of("xX");
            // Digits only, which rules out signs and spaces, and at most five of them, so
            // std::stoi cannot overflow and throw. The length and digit tests must stay ahead of
            // the conversions.
            auto whole = [](const std::string& t) {
                return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos &&
                       std::stoi(t) >= 16 && std::stoi(t) <= 16384;
            };
            // The missing separator is tested first, because x + 1 would wrap to 0 for npos.
            // 1920x1080 splits at 4 into 1920 and 1080; 1280x720x2 leaves 720x2 as the height and
            // is refused, as is 1280x with its empty height.
            if (x == std::string::npos || !whole(v->substr(0, x)) || !whole(v->substr(x + 1)))
                return CommandLineError{"--resolution: \"" + *v + "\" is not WIDTHxHEIGHT (16 to 16384 each)"};
            cl.resolution = *v;
        } else if (arg == "--autopilot") {
            if (!flagOnly()) return CommandLineError{"--autopilot takes no value"};
            cl.autopilot = true;
        } else if (arg == "--level" || arg == "--vehicle") {
            auto v = value(arg.c_str());
            if (!v) return CommandLineError{arg + " needs a value"};
            // The fields are optional, so --level 0 stays distinct from no --level at all.
            auto n = parseIndex(*v);
            if (!n) return CommandLineError{arg + ": \"" + *v + "\" is not an index (0 or more)"};
            (arg == "--level" ? cl.level : cl.vehicle) = *n;
        } else if (arg == "--seconds") {
            auto v = value("--seconds");
            if (!v) return CommandLineError{"--seconds needs a value"};
            auto s = parseSeconds(*v);
            if (!s) return CommandLineError{"--seconds: \"" + *v + "\" is not a number of seconds (0 or more)"};
            if (*s > kLongestRunSeconds)
                return CommandLineError{"--seconds: " + *v + " is longer than a day (at most " +
                                        std::to_string(int(kLongestRunSeconds)) + " s of game time)"};
            cl.seconds = *s;
        } else {
            // Prints args[i], since arg may have lost its "=value" part. Arguments that are not
            // options end up here too.
            return CommandLineError{"unknown option \"" + args[i] + "\" (see --help)"};
        }
    }
    if (cl.replay) {
        // The journal holds the launch's own script, choices and clock.
        if (cl.record) return CommandLineError{"--replay and --record cannot go together"};
        if (cl.script || cl.level || cl.vehicle || cl.autopilot || cl.scene || cl.seconds || cl.resolution)
            return CommandLineError{"--replay takes the launch from the journal: leave out --script, --level, "
                                    "--vehicle, --autopilot, --scene, --seconds and --resolution"};
        // A replay runs headless whether or not --headless was given. --data-dir and --config stay
        // allowed, because the starting folder and settings come from the caller.
        cl.headless = true;
    }
    return cl;
}

} // namespace stuntline
