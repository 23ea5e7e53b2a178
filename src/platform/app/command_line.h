#pragma once
// The game's command line. Parsing is pure: it returns the options or a message for the user
// (the caller prints it and exits with status 2).

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace stuntline {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> config;
    std::optional<std::string> script; // "-" reads standard input
    std::optional<double> seconds;
    // Development and testing: store the choice and go straight to the game scene.
    std::optional<int> level;
    std::optional<int> vehicle;
    bool autopilot = false;
    // Development: go straight to this scene of the build list after the start-up scene.
    std::optional<std::string> scene;
    // The window: fullscreen on the desktop's resolution, or a window of this size.
    bool fullscreen = false;
    std::optional<std::string> resolution; // "WxH"
    // The session's journal: written as it goes, or played again headless.
    std::optional<std::string> record;
    std::optional<std::string> replay;
};

struct CommandLineError {
    std::string message;
};

std::variant<CommandLine, CommandLineError> parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

} // namespace stuntline
