#include "platform/json/json.h"

namespace stuntline {

std::optional<Json> parseJson(std::string_view text, std::string* error) {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Parse again with exceptions only to learn where it went wrong.
        try {
            Json ignored = Json::parse(text.begin(), text.end());
            (void)ignored;
        } catch (const Json::exception& e) {
            if (error) *error = e.what();
        }
        return std::nullopt;
    }
    return doc;
}

std::string jsonString(const Json& object, std::string_view key, std::string_view def) {
    if (!object.is_object()) return std::string(def);
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string(def);
}

double jsonNumber(const Json& object, std::string_view key, double def) {
    if (!object.is_object()) return def;
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : def;
}

bool jsonBool(const Json& object, std::string_view key, bool def) {
    if (!object.is_object()) return def;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : def;
}

} // namespace stuntline
