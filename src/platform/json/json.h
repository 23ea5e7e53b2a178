#pragma once
// The JSON reader the game uses. Parsing never throws: bad text gives an empty result and the
// reason, for an error line that names the file or address it came from.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace stuntline {

using Json = nlohmann::json;

std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

// Members read with a default when absent or of another type.
std::string jsonString(const Json& object, std::string_view key, std::string_view def = {});
double jsonNumber(const Json& object, std::string_view key, double def = 0.0);
bool jsonBool(const Json& object, std::string_view key, bool def = false);

} // namespace stuntline
