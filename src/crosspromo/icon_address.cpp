/*
 * Turns an icon address and its descriptor's address into one full address, or refuses with a
 * reason. Both kinds of icon address end in the same scheme check, so the file rule covers
 * relative and absolute ones alike.
 */
#include "crosspromo/icon_address.h"

#include "platform/net/web_requests.h"

namespace stuntline::Brenlow {

namespace {
// Lets each refusal be a single return; the reason is dropped when the caller passed no error
// string.
std::optional<std::string> refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}
} // namespace

std::optional<std::string> iconAddress(const std::string& iconUrl, const std::string& descriptorUrl,
                                       std::string* error) {
    if (iconUrl.empty()) return refuse(error, "no icon address");
    const std::string baseScheme = urlScheme(descriptorUrl);
    std::string resolved;
    if (!urlScheme(iconUrl).empty()) {
        resolved = iconUrl;
    } else {
        if (baseScheme.empty()) return refuse(error, "a relative icon address without a descriptor address");
        // The base without its query or fragment.
        std::string base = descriptorUrl.substr(0, descriptorUrl.find_first_of("?#"));
        const std::size_t rest = base.find("://") + 3;
        if (iconUrl.front() == '/') {
            std::size_t host = base.find('/', rest);
            resolved = (host == std::string::npos ? base : base.substr(0, host)) + iconUrl;
            // For a file the first segment after "://" is part of a path, not a host, so it must
            // not be kept.
            if (baseScheme == "file") resolved = "file://" + iconUrl;
        } else {
            std::size_t slash = base.rfind('/');
            // A slash before rest belongs to "://" itself, and cutting there would lose the host.
            // With a path of /apps/list.json, i.png becomes /apps/i.png.
            if (slash != std::string::npos && slash >= rest) resolved = base.substr(0, slash + 1) + iconUrl;
            else if (baseScheme == "file") resolved = base.substr(0, rest) + iconUrl; // file://name.json
            else resolved = base + "/" + iconUrl;                                    // http://host
        }
    }
    // An empty descriptor scheme also differs from "file", so a file icon without a known source
    // is refused.
    if (urlScheme(resolved) == "file" && baseScheme != "file")
        return refuse(error, "a file:// icon from a descriptor that did not come from a file");
    return resolved;
}

} // namespace stuntline::Brenlow
