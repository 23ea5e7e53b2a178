/*
 * Turns an app id into a tap action that opens its store page. The link is built once, when the
 * action is made, while the opener is looked up at each tap; problems with either come out as
 * error lines on the tap.
 */
#include "crosspromo/store_link.h"

#include "platform/config/open_link.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace stuntline::Brenlow {

std::string percentEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte above 0x7F would be negative and index before the start of
        // hex. As unsigned, 0xC3 gives digits 12 and 3, so "%C3".
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string appDetailsLink(const Engine& engine, std::string_view id) {
    const Settings* settings = engine.service<Settings>();
    std::string prefix = settings ? settings->text("links.appDetailsPrefix") : std::string();
    if (prefix.empty()) return {};
    return prefix + percentEncoded(id);
}

std::function<void()> storePageAction(Engine& engine, std::string_view logPrefix, const std::string& id) {
    std::string prefix(logPrefix);
    std::string link = appDetailsLink(engine, id);
    Engine* e = &engine;
    // The strings are captured by value because the view and the reference may be gone by the tap.
    // The engine is held by pointer and must outlive the action.
    return [e, prefix, link, empty = id.empty()] {
        // Tested before the link: with a prefix set, an empty id still gives a link that is not
        // empty.
        if (empty) {
            e->log().error(prefix + "the app has no store id");
            return;
        }
        if (link.empty()) {
            e->log().error(prefix + "links.appDetailsPrefix is not in the settings");
            return;
        }
        LinkOpener* opener = e->service<LinkOpener>();
        if (!opener) {
            e->log().error(prefix + "no link opener for the store page");
            return;
        }
        opener->open(link);
    };
}

std::string ownAppId(const Engine& engine) {
    const Settings* settings = engine.service<Settings>();
    return settings ? settings->text("links.appId") : std::string();
}

} // namespace stuntline::Brenlow
