#pragma once
// The promo descriptor as the three promo panels read it: a version and the promoted apps, in
// display order. An app's position in the list is its icon index; nothing else ties an app to its
// cached icon file.
//
// Reading (parsePromoDescriptor):
//   - the text must be a JSON document of at most kMaxDescriptorBytes, nested at most
//     kJsonMaxDepth deep; otherwise, and when the list member is not an array, the one error line
//     prefix + "Json parse error" and no descriptor;
//   - "Version": an integer, or a string holding a decimal integer, within 32 bits; anything else
//     (a fraction, out of range, missing) reads as 0;
//   - "AppsList-Android": the apps; missing reads as an empty list; only the first kMaxApps are
//     read (an error line says how many were left out);
//   - each app's "AppTitle", "IconUrl", "Id": a string as it is, a number or a boolean as its JSON
//     text; missing, null, an array or an object reads as absent. An element that is not an
//     object is an app with all three absent.
// Every other member is ignored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {
class Log;
}

namespace stuntline::Brenlow {

inline constexpr std::size_t kMaxDescriptorBytes = 64u << 10;
inline constexpr int32_t kMaxApps = 100;

struct AppItem {
    std::optional<std::string> AppTitle;
    std::optional<std::string> IconUrl;
    std::optional<std::string> Id;

    // The information line prefix + "Title: ... , icon url: ..., id: ..." (absent texts empty).
    void Print(Log& log, std::string_view prefix) const;
};

struct CrossPromoDescriptor {
    int32_t AppsCount = 0; // == Items.size()
    int32_t Version = 0;
    std::vector<AppItem> Items;

    // The information line prefix + "Version: ..., AppsCount: ...".
    void Print(Log& log, std::string_view prefix) const;
};

// The list member a handler reads: KEY_APPLIST + KEY_ANDROID.
inline constexpr std::string_view kAppListKey = "AppsList-Android";

// A new descriptor from the document text, or nothing after the error line (see above). Every
// line starts with `prefix` ("SelfCrossPromo: ").
std::optional<CrossPromoDescriptor> parsePromoDescriptor(std::string_view json, std::string_view prefix, Log& log);

} // namespace stuntline::Brenlow
