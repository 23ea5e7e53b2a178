/*
 * Answers integer and boolean settings from a JSON document stored by an earlier run, and fetches
 * a fresh one for the next launch. The start call loads the stored document and begins the
 * request; poll has to be called repeatedly after that to pick up the reply, check it and have it
 * written in the background. Stored and fetched text pass the same check, and the getters fall
 * back to the caller's default when a key is missing or of the wrong type.
 */
#include "platform/remoteconfig/remote_config.h"

#include "platform/files/data_folder.h"
#include "platform/files/outside_file.h"
#include "platform/log/log.h"
#include "platform/net/web_requests.h"

#include <chrono>
#include <cstdint>
#include <limits>

namespace stuntline {

namespace {

constexpr int kMaxDepth = 64;

// A short, flat excerpt of an outside value for an error line.
std::string excerpt(std::string_view text) {
    std::string out;
    // Bytes outside printable ASCII, line breaks among them, become question marks, so the log
    // entry stays on one line.
    for (char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 40) out += "...";
    return out;
}

// Nesting of arrays and objects outside strings, counted before the parser recurses into it.
bool nestedWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, a third bracket opened inside two others ends the scan.
            // Unbalanced brackets are not judged here; the parser refuses them.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool fitsInt(const Json& v) {
    // Unsigned values come first because the JSON library also counts them as integers, and one
    // beyond the signed 64-bit range would turn negative in the read below. 2147483647 fits and
    // 2147483648 does not; 1.0 is a float and is refused by the last return.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    }
    return false;
}

} // namespace

RemoteConfig::RemoteConfig(Log& log, DataFolder& folder, MainThreadQueue& queue)
    : log_(log), folder_(folder), queue_(queue) {}

std::optional<Json> RemoteConfig::check(std::string_view text, const Kinds& kinds, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<Json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Size and nesting are tested before parsing, so the parser only meets text within both
    // limits.
    if (text.size() > kMaxDocumentBytes) return refuse("larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
    if (!nestedWithin(text, kMaxDepth)) return refuse("nested deeper than " + std::to_string(kMaxDepth));
    std::string why;
    auto doc = parseJson(text, &why);
    if (!doc) return refuse("not JSON (" + excerpt(why) + ")");
    if (!doc->is_object()) return refuse("not a JSON object");
    // One bad value refuses the whole document. Null, strings, fractions, arrays and nested
    // objects all count as bad.
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (!it->is_boolean() && !fitsInt(*it)) {
            std::string why = "\"";
            why += excerpt(it.key());
            why += "\" is neither a 32-bit integer nor a boolean";
            return refuse(std::move(why));
        }
    // A value of the wrong type would answer its default in place of the last good document's.
    for (const auto& [key, kind] : kinds) {
        auto it = doc->find(key);
        // An absent key is accepted, as its getter has a default to give.
        if (it == doc->end() || (kind == Kind::Integer ? fitsInt(*it) : it->is_boolean())) continue;
        return refuse("\"" + excerpt(key) + "\" must be " + (kind == Kind::Integer ? "an integer" : "a boolean"));
    }
    return doc;
}

void RemoteConfig::start(WebRequests& web, const std::string& url) {
    const auto path = folder_.pathOf(kStoredName);
    std::string why;
    if (auto text = readOutsideFile(path, kMaxDocumentBytes, &why)) {
        if (auto doc = check(*text, kinds_, &why)) active_ = std::move(*doc);
        else log_.error("remote configuration: stored " + path.string() + " not used: " + why);
    } else if (std::error_code ec; std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        // The status is that of the link itself, so a link that points nowhere is reported here
        // and not taken for a first launch.
        log_.error("remote configuration: stored " + path.string() + " not used: " + why);
    } else {
        log_.info("remote configuration: none stored yet, the defaults hold for this launch");
    }
    if (url.empty()) {
        log_.info("remote configuration: no remoteConfigUrl, only the stored document is used");
        return;
    }
    url_ = url;
    request_.emplace(web.getText(url, kMaxDocumentBytes));
    fetch_ = Fetch::Running;
}

RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::poll() {
    // Cheap to call every frame: it returns at once until a reply is ready, and the reset below
    // makes sure each reply is handled once.
    if (!request_ || !request_->done()) return;
    WebText reply = request_->take();
    request_.reset();
    // Holds the request's own error unless check replaces it, so the one log line below serves
    // both kinds of failure.
    std::string why = reply.error;
    std::optional<Json> doc;
    if (reply.ok) doc = check(reply.body, kinds_, &why);
    if (!doc) {
        fetch_ = Fetch::Failed;
        log_.error("remote configuration from " + excerpt(url_) + " not used: " + why);
        return;
    }
    // Still Running until the write has ended; the disk's sync never holds a window's frame.
    folder_.writeInBackground(kStoredName, std::move(reply.body), queue_, alive_, [this](const std::string& failure) {
        // Neither outcome touches active_, so settings do not change in the middle of a run.
        fetch_ = failure.empty() ? Fetch::Stored : Fetch::Failed;
        if (failure.empty()) log_.info("remote configuration fetched, active from the next launch");
        else log_.error("remote configuration not stored: " + failure);
    });
}

const Json* RemoteConfig::member(std::string_view key, bool wantInt) const {
    auto it = active_.find(key);
    if (it == active_.end()) return nullptr;
    if (wantInt ? fitsInt(*it) : it->is_boolean()) return &*it;
    // The insert succeeds only the first time, so a key of the wrong type is logged once however
    // often it is read.
    if (reported_.insert(std::string(key)).second)
        log_.error("remote configuration: \"" + excerpt(key) + "\" is not " + (wantInt ? "an integer" : "a boolean") +
                   ", using the default");
    return nullptr;
}

int RemoteConfig::getInt(std::string_view key, int def) const {
    const Json* v = member(key, true);
    // The range was already checked in member, so the conversion to int loses nothing.
    return v ? v->get<int>() : def;
}

bool RemoteConfig::getBool(std::string_view key, bool def) const {
    const Json* v = member(key, false);
    return v ? v->get<bool>() : def;
}

} // namespace stuntline
