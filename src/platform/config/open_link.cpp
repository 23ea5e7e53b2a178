/*
 * Decides whether a link may leave the game and hands admitted ones on. Both openers go through
 * admitted(), which asks linkRefusal() for a reason and logs it; SystemLinkOpener then passes the
 * link to its launcher and keeps a returned process id until reapFinished() collects it, while
 * LoggingLinkOpener writes a line. allowedLinkSchemes() builds the scheme list from the settings,
 * and linkRefusal() tests its entries again.
 */
#include "platform/config/open_link.h"

#include "platform/config/settings.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace stuntline {

namespace {

constexpr std::string_view kHttps = "https://";

// Folds ASCII letters only, so the comparison does not depend on the locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

bool isControl(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below 0x20
    // without this cast.
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
}

// "name://" with a scheme name of letters, digits, '+', '-' and '.', starting with a letter.
bool isSchemePrefix(std::string_view entry) {
    size_t end = entry.find("://");
    if (end == std::string_view::npos || end == 0 || end + 3 != entry.size()) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(entry[0])) return false;
    for (size_t i = 1; i < end; ++i) {
        char c = entry[i];
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// A piece of the link fit for a log line: control characters shown as '?', long ones cut.
std::string excerpt(std::string_view url) {
    constexpr size_t kShown = 80;
    std::string out(url.substr(0, kShown));
    std::replace_if(out.begin(), out.end(), isControl, '?');
    if (url.size() > kShown) out += "...";
    return out;
}

// The check every opener makes; logs the refusal.
bool admitted(Log& log, const std::string& url, const std::vector<std::string>& allowed) {
    std::string why = linkRefusal(url, allowed);
    if (why.empty()) return true;
    log.error("open link refused, " + why + ": \"" + excerpt(url) + "\"");
    return false;
}

} // namespace

std::string linkRefusal(std::string_view url, const std::vector<std::string>& allowedSchemes) {
    if (url.size() > LinkOpener::kMaxLinkBytes)
        return "longer than " + std::to_string(LinkOpener::kMaxLinkBytes) + " bytes";
    if (std::any_of(url.begin(), url.end(), isControl)) return "it holds a control character";
    size_t schemeLength = 0;
    if (startsWithNoCase(url, kHttps)) {
        schemeLength = kHttps.size();
    } else {
        // Entries are tested again since a caller may pass any list; a bare "h" would otherwise
        // admit links that merely start with that letter.
        for (const std::string& scheme : allowedSchemes)
            if (isSchemePrefix(scheme) && startsWithNoCase(url, scheme)) {
                schemeLength = scheme.size();
                break;
            }
    }
    if (schemeLength == 0) return "its scheme is neither https:// nor an allowed one";
    if (url.size() == schemeLength) return "it has nothing after the scheme";
    return {};
}

std::vector<std::string> allowedLinkSchemes(const Settings& settings, Log& log) {
    std::vector<std::string> out;
    const Json& doc = settings.document();
    auto links = doc.find("links");
    if (links == doc.end() || !links->is_object()) return out;
    auto list = links->find("allowedSchemes");
    if (list == links->end()) return out;
    if (!list->is_array()) {
        log.error("settings: links.allowedSchemes is not a list; no scheme but https:// is allowed");
        return out;
    }
    for (const Json& entry : *list) {
        if (entry.is_string() && isSchemePrefix(entry.get<std::string>())) {
            out.push_back(entry.get<std::string>());
        } else {
            log.error("settings: links.allowedSchemes entry " + jsonExcerpt(entry) +
                      " is not a \"name://\" text; left out");
        }
    }
    return out;
}

SystemLinkOpener::SystemLinkOpener(Log& log, std::vector<std::string> allowedSchemes, Launcher launcher)
    : log_(log), allowed_(std::move(allowedSchemes)), launcher_(std::move(launcher)) {}

SystemLinkOpener::~SystemLinkOpener() {
    // Collects only children that have already finished; one still running is not waited for.
    reapFinished();
}

bool SystemLinkOpener::open(const std::string& url) {
    reapFinished();
    if (!admitted(log_, url, allowed_)) return false;
    // Calling an empty std::function would throw, so a missing launcher is reported as an errno
    // like any other failed start.
    long child = launcher_ ? launcher_({"xdg-open", url}) : -ENOSYS;
    if (child < 0) {
        log_.error("open link: xdg-open could not be started (" + std::string(std::strerror(int(-child))) +
                   "): \"" + excerpt(url) + "\"");
        return false;
    }
    // A 0 means nothing to reap and must stay out of the list: waitpid() takes 0 as any child in
    // the process group.
    if (child > 0) children_.push_back(child);
    return true;
}

bool LoggingLinkOpener::open(const std::string& url) {
    if (!admitted(log_, url, allowed_)) return false;
    // The whole link can be logged: admitted() has bounded its length and ruled out control
    // characters.
    log_.info("open link: " + url);
    return true;
}

} // namespace stuntline
