/*
 * Loads the settings document and answers typed questions about it. load() returns a usable object
 * with an empty document when reading, parsing or the shape check fails, and the getters find
 * their values through lookup(). text(), number() and flag() fall back silently, while network()
 * and safeArea() log a bad value and keep its default.
 */
#include "platform/config/settings.h"

#include "platform/files/outside_file.h"
#include "platform/log/log.h"

namespace stuntline {

Settings Settings::load(const std::filesystem::path& file, Log& log) {
    Settings s;
    // Set before any failure can return, so relative names still resolve against the file's folder
    // when the document is missing or broken.
    s.folder_ = file.parent_path();
    std::string why;
    std::optional<std::string> text = readOutsideFile(file, fileCaps::kSettings, &why);
    if (!text) {
        log.error("settings file " + file.string() + " cannot be read (" + why + "); using built-in defaults");
        return s;
    }
    auto doc = parseJson(*text, &why);
    if (!doc) {
        log.error("settings file " + file.string() + " is not valid JSON (" + why + "); using built-in defaults");
        return s;
    }
    if (!doc->is_object()) {
        log.error("settings file " + file.string() + " is not a JSON object; using built-in defaults");
        return s;
    }
    s.doc_ = std::move(*doc);
    return s;
}

// Walks one key per round: "network.reachability" steps into "network", then "reachability". An
// empty path gives the whole document, and a key that itself holds a dot cannot be reached. The
// pointer leads into doc_ and is good only while that is unchanged.
const Json* Settings::lookup(std::string_view path) const {
    const Json* at = &doc_;
    while (!path.empty()) {
        size_t dot = path.find('.');
        // Without a dot, find() gives npos and substr() takes the rest as the last key.
        std::string key(path.substr(0, dot));
        if (!at->is_object()) return nullptr;
        auto it = at->find(key);
        if (it == at->end()) return nullptr;
        at = &*it;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return at;
}

std::string Settings::text(std::string_view path, std::string_view def) const {
    const Json* v = lookup(path);
    return v && v->is_string() ? v->get<std::string>() : std::string(def);
}

double Settings::number(std::string_view path, double def) const {
    const Json* v = lookup(path);
    return v && v->is_number() ? v->get<double>() : def;
}

bool Settings::flag(std::string_view path, bool def) const {
    const Json* v = lookup(path);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

NetworkSettings Settings::network(Log& log) const {
    NetworkSettings n;
    // Leaves out untouched when the entry is missing, so it must hold the default beforehand.
    auto textAt = [&](const char* path, std::string& out) {
        const Json* v = lookup(path);
        if (!v) return;
        if (v->is_string()) out = v->get<std::string>();
        else log.error(std::string("settings: ") + path + " is not a text, using \"" + out + "\"");
    };
    textAt("remoteConfigUrl", n.remoteConfigUrl);
    textAt("connectivityProbeAddress", n.connectivityProbeAddress);
    // Read into a copy, so an unknown word never reaches n.reachability.
    std::string mode = n.reachability;
    textAt("network.reachability", mode);
    if (mode == "auto" || mode == "none" || mode == "local") n.reachability = mode;
    else log.error("settings: network.reachability must be auto, none or local, using auto");
    auto numberAt = [&](const char* path, double lo, double hi, double def) {
        const Json* v = lookup(path);
        if (!v) return def;
        // lo is excluded and hi included: a timeout of 0 is refused and 300 accepted.
        if (v->is_number() && v->get<double>() > lo && v->get<double>() <= hi) return v->get<double>();
        log.error(std::string("settings: ") + path + " is out of range, using " + std::to_string(def));
        return def;
    };
    n.requestTimeoutSeconds = numberAt("network.requestTimeoutSeconds", 0.0, 300.0, n.requestTimeoutSeconds);
    n.maxBodyBytes = std::size_t(numberAt("network.maxBodyBytes", 0.0, double(256u << 20), double(n.maxBodyBytes)));
    return n;
}

SafeInsets Settings::safeArea(Log& log) const {
    SafeInsets in;
    const Json* area = lookup("display.safeArea");
    if (!area) return in;
    if (!area->is_object()) {
        log.error("settings: display.safeArea is not an object of left, top, right and bottom, using none");
        return in;
    }
    auto side = [&](const char* name, int& out) {
        auto it = area->find(name);
        if (it == area->end()) return;
        // The range test comes first so the cast to int is in range; the cast then exposes
        // fractions, as 12.5 becomes 12 and differs.
        if (it->is_number() && it->get<double>() >= 0.0 && it->get<double>() <= 1000.0 &&
            it->get<double>() == double(int(it->get<double>())))
            out = int(it->get<double>());
        else
            log.error(std::string("settings: display.safeArea.") + name + " must be whole pixels from 0 to 1000, using 0");
    };
    side("left", in.left);
    side("top", in.top);
    side("right", in.right);
    side("bottom", in.bottom);
    return in;
}

// A settings file named without a folder leaves folder_ empty, and relative names then resolve
// against the working directory.
std::filesystem::path Settings::resolvePath(std::string_view relative) const {
    std::filesystem::path p{std::string(relative)};
    return p.is_absolute() ? p : folder_ / p;
}

} // namespace stuntline
