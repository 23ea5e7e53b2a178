#pragma once
// Where an app's icon is fetched from. An absolute icon address (one with a scheme) is used as it
// is; a relative one is read against the descriptor's own address, as a browser would (a leading
// "/" against its host, otherwise against its folder). A file:// icon is only fetched for a
// descriptor that itself came from a file:// address: a descriptor from the network never makes
// the game read a local file.

#include <optional>
#include <string>

namespace stuntline::Brenlow {

// The address to fetch, or nothing with the reason in *error.
std::optional<std::string> iconAddress(const std::string& iconUrl, const std::string& descriptorUrl,
                                       std::string* error = nullptr);

} // namespace stuntline::Brenlow
