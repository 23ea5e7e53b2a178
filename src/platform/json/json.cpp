#include "platform/json/json.h"

#include <cmath>
#include <cstdio>

namespace stuntline {

namespace {

constexpr std::size_t kReasonLength = 200;

// Where the nesting first passes kJsonMaxDepth, or npos. One pass with a counter: brackets inside
// strings (escaped quotes included) do not count, and text that is not JSON is left to the parser.
std::size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > kJsonMaxDepth) return i;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return std::string_view::npos;
}

// The longest prefix of at most `max` bytes that does not split a UTF-8 sequence.
std::size_t prefixLength(const std::string& s, std::size_t max) {
    if (s.size() <= max) return s.size();
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

} // namespace

std::optional<Json> parseJson(std::string_view text, std::string* error) {
    if (std::size_t at = tooDeepAt(text); at != std::string_view::npos) {
        if (error)
            *error = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels at byte " + std::to_string(at);
        return std::nullopt;
    }
    // The parser stops at a NUL as at the end of the text, so a document followed by a NUL and
    // anything at all would be taken whole. JSON has no place for a raw NUL, not even in a string.
    if (std::size_t at = text.find('\0'); at != std::string_view::npos) {
        if (error) *error = "a NUL byte at byte " + std::to_string(at);
        return std::nullopt;
    }
    Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Parse again with exceptions only to learn where it went wrong.
        try {
            Json ignored = Json::parse(text.begin(), text.end());
            (void)ignored;
        } catch (const Json::exception& e) {
            // The parser quotes the token it stopped in, which can be a whole huge string.
            if (error) {
                std::string why = e.what();
                std::size_t keep = prefixLength(why, kReasonLength);
                *error = keep < why.size() ? why.substr(0, keep) + "..." : why;
            }
        }
        return std::nullopt;
    }
    return doc;
}

std::string jsonExcerpt(const Json& value, std::size_t max) {
    switch (value.type()) {
    case Json::value_t::array: return value.empty() ? "[]" : "[...]";
    case Json::value_t::object: return value.empty() ? "{}" : "{...}";
    case Json::value_t::string: {
        const std::string& s = value.get_ref<const std::string&>();
        std::size_t keep = prefixLength(s, max);
        std::string out = Json(s.substr(0, keep)).dump(-1, ' ', false, Json::error_handler_t::replace);
        if (keep < s.size()) out.insert(out.size() - 1, "...");
        return out;
    }
    case Json::value_t::number_float: {
        double v = value.get<double>();
        if (std::isfinite(v)) return value.dump();
        // dump() would print null for a number too large for a double.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    case Json::value_t::binary: return "<bytes>";
    default: return value.dump();
    }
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
