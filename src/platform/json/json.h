#pragma once
// The JSON reader the game uses. Parsing never throws: bad text gives an empty result and the
// reason, for an error line that names the file or address it came from.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stuntline {

using Json = nlohmann::json;

// Arrays and objects nested deeper than this are refused before the text is parsed, so nothing
// (parser, copy, compare, dump) ever recurses over an outside document deeper than this.
inline constexpr int kJsonMaxDepth = 64;

std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

// A short, flat picture of a value for an error line: scalars as JSON, a string cut to `max`
// characters with "...", an array or object as "[...]" / "{...}" ("[]" / "{}" when empty).
// Never recurses and never throws (invalid UTF-8 shows as U+FFFD).
std::string jsonExcerpt(const Json& value, std::size_t max = 60);

// Members read with a default when absent or of another type.
std::string jsonString(const Json& object, std::string_view key, std::string_view def = {});
double jsonNumber(const Json& object, std::string_view key, double def = 0.0);
bool jsonBool(const Json& object, std::string_view key, bool def = false);

} // namespace stuntline
