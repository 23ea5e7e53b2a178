/*
 * Splits the event text and judges its parts by position, while the marker is searched for in the
 * whole text.
 */
#include "ads/reward_event_text.h"

#include "platform/text/number_text.h"

#include <vector>

namespace stuntline {

namespace {

bool decimalNumber(std::string_view text) {
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1); // the number reader refuses a plus sign
    return parseDouble(text, DecimalForm::Fixed).has_value();
}

} // namespace

RewardEventText readRewardEventText(std::string_view ev) {
    RewardEventText out;
    out.rewardEvent = ev.find(kRewardMarker) != std::string_view::npos;
    std::vector<std::string_view> parts;
    // Empty parts are kept: "REWARDAPPROVEDINFO|5|" gives three, so it has a currency part, though
    // an empty one. A text without a bar gives one part and leaves both later checks false.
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
