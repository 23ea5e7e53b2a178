/*
 * Splits a reward event into views of the caller's text and reports which parts are present and
 * well formed.
 */
#include "ads/reward_event_text.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace stuntline {

namespace {

// The whole text must be consumed: "12.5" passes, "12x" and "1e5" do not, since fixed format stops
// at the "e". The finite check rejects "inf" and "nan", which from_chars accepts.
bool decimalNumber(std::string_view text) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') ++first; // from_chars refuses a plus sign
    double value = 0.0;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    return ec == std::errc() && end == last && std::isfinite(value);
}

} // namespace

RewardEventText readRewardEventText(std::string_view ev) {
    RewardEventText out;
    out.rewardEvent = ev.find(kRewardMarker) != std::string_view::npos;
    std::vector<std::string_view> parts;
    // Empty parts count, so "REWARDAPPROVEDINFO|5|" has three and hasCurrency is true.
    for (size_t start = 0;;) {
        size_t bar = ev.find('|', start);
        parts.push_back(ev.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    out.amountIsNumber = parts.size() >= 2 && decimalNumber(parts[1]);
    out.hasCurrency = parts.size() >= 3;
    return out;
}

} // namespace stuntline
