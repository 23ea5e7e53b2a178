/*
 * Turns descriptor text from the cache or a download into a version and a list of apps.
 * parsePromoDescriptor checks size and JSON first, then readVersion and parseItem read the members
 * leniently: an odd value becomes 0 or an absent text, while an unusable document or list gives no
 * descriptor at all. No state is kept between calls.
 */
#include "crosspromo/promo_descriptor.h"

#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/text/number_text.h"

#include <limits>

namespace stuntline::Brenlow {

namespace {

// A decimal 32-bit integer, with an optional sign and surrounding blanks, as the whole text.
int32_t integerFromText(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // One plus sign is dropped here, so " +12 " reads as 12; a lone "+" or "++5" gives 0 on the
    // next line.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return 0;
    return parseInteger<int32_t>(text).value_or(0);
}

int32_t readVersion(const Json& root) {
    if (!root.is_object()) return 0;
    auto it = root.find("Version");
    if (it == root.end()) return 0;
    if (it->is_number_integer()) {
        // An unsigned value above the signed 64-bit range is clamped before the cast. Unclamped,
        // 18446744073709551615 would turn into -1 and pass the range test below; clamped, it fails
        // that test and reads as 0.
        const int64_t v = it->is_number_unsigned() ? (it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                                                          ? std::numeric_limits<int64_t>::max()
                                                          : int64_t(it->get<uint64_t>()))
                                                    : it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
        return int32_t(v);
    }
    if (it->is_string()) return integerFromText(it->get_ref<const std::string&>());
    return 0;
}

std::optional<std::string> textOf(const Json& element, const char* key) {
    if (!element.is_object()) return std::nullopt;
    auto it = element.find(key);
    if (it == element.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // An id sent as the number 12345 becomes "12345", and a boolean becomes "true" or "false".
    if (it->is_number() || it->is_boolean()) return it->dump();
    return std::nullopt;
}

AppItem parseItem(const Json& element) {
    AppItem item;
    item.AppTitle = textOf(element, "AppTitle");
    item.IconUrl = textOf(element, "IconUrl");
    item.Id = textOf(element, "Id");
    return item;
}

} // namespace

void AppItem::Print(Log& log, std::string_view prefix) const {
    log.info(std::string(prefix) + "Title: " + AppTitle.value_or("") + ", icon url: " + IconUrl.value_or("") +
             ", id: " + Id.value_or(""));
}

void CrossPromoDescriptor::Print(Log& log, std::string_view prefix) const {
    log.info(std::string(prefix) + "Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount));
}

std::optional<CrossPromoDescriptor> parsePromoDescriptor(std::string_view json, std::string_view prefix, Log& log) {
    auto fail = [&]() -> std::optional<CrossPromoDescriptor> {
        log.error(std::string(prefix) + "Json parse error");
        return std::nullopt;
    };
    // Tested before parsing, so an oversized text costs no parse.
    if (json.size() > kMaxDescriptorBytes) return fail();
    std::optional<Json> root = parseJson(json);
    // An array at the root passes and yields version 0 with no apps; a bare number or string
    // fails.
    if (!root || !(root->is_object() || root->is_array())) return fail();

    CrossPromoDescriptor desc;
    desc.Version = readVersion(*root);
    if (root->is_object()) {
        auto list = root->find(std::string(kAppListKey));
        if (list != root->end()) {
            if (!list->is_array()) return fail();
            std::size_t count = list->size();
            if (count > std::size_t(kMaxApps)) {
                log.error(std::string(prefix) + "the list holds " + std::to_string(count) + " apps; only the first " +
                          std::to_string(kMaxApps) + " are read");
                count = std::size_t(kMaxApps);
            }
            desc.Items.reserve(count);
            // Elements that are not objects are kept as items without texts: dropping one would
            // shift the later apps to other icon indexes.
            for (std::size_t i = 0; i < count; ++i) desc.Items.push_back(parseItem((*list)[i]));
        }
    }
    // Counts what was read, not what the list held: 130 listed apps give 100.
    desc.AppsCount = int32_t(desc.Items.size());
    return desc;
}

} // namespace stuntline::Brenlow
