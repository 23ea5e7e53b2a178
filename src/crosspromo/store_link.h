#pragma once
// The tap action of a promoted app: open the store's app-details page of its id. The link is the
// settings' "links.appDetailsPrefix" (it ends with "id=") followed by the id, percent-encoded, so
// a descriptor's id can only ever fill the id of that link. It is handed to the engine's
// LinkOpener, which checks it again.

#include <functional>
#include <string>
#include <string_view>

namespace stuntline {
class Engine;
}

namespace stuntline::Brenlow {

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncoded(std::string_view text);

// The app-details link of `id`, or empty when the prefix is not in the settings.
std::string appDetailsLink(const Engine& engine, std::string_view id);

// An action that opens appDetailsLink(id). With no prefix, an empty id or no link opener the tap
// writes the error line prefix + the reason and opens nothing.
std::function<void()> storePageAction(Engine& engine, std::string_view logPrefix, const std::string& id);

// The running game's own package identifier: the settings' "links.appId".
std::string ownAppId(const Engine& engine);

} // namespace stuntline::Brenlow
