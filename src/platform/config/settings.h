#pragma once
// The settings file: every address and identifier the game uses (store links, promo descriptor
// addresses, remote configuration, the connectivity probe, ad identifiers) and the start-up
// delay. A release build changes this file, not the code. A missing or broken file gives an error
// line and the built-in defaults, which point nowhere but this machine.

#include "platform/core/screen.h"
#include "platform/json/json.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace stuntline {

class Log;

// The network part of the settings file. Out-of-range or wrongly typed values are an error line
// and their default.
struct NetworkSettings {
    std::string remoteConfigUrl;                       // "remoteConfigUrl"; empty: none
    std::string connectivityProbeAddress = "127.0.0.1"; // "connectivityProbeAddress"
    std::string reachability = "auto";                 // "network.reachability": auto, none, local
    double requestTimeoutSeconds = 10.0;               // "network.requestTimeoutSeconds", over 0, at most 300
    std::size_t maxBodyBytes = 4u << 20;               // "network.maxBodyBytes", 1 B to 256 MiB
};

class Settings {
public:
    Settings() = default;
    static Settings load(const std::filesystem::path& file, Log& log);

    // Dotted paths into the document: "links.developerPage".
    std::string text(std::string_view path, std::string_view def = {}) const;
    double number(std::string_view path, double def = 0.0) const;
    bool flag(std::string_view path, bool def = false) const;

    NetworkSettings network(Log& log) const;
    // "display.safeArea": {"left", "top", "right", "bottom"} in pixels, each a whole number from
    // 0 to 1000 (a missing one is 0); a bad one is an error line and 0.
    SafeInsets safeArea(Log& log) const;

    // Relative file names in the settings resolve against the settings file's folder.
    std::filesystem::path resolvePath(std::string_view relative) const;
    const std::filesystem::path& folder() const { return folder_; }
    const Json& document() const { return doc_; }

private:
    const Json* lookup(std::string_view path) const;
    Json doc_ = Json::object();
    std::filesystem::path folder_;
};

} // namespace stuntline
