#pragma once
// AppLovin's reward event text, "REWARDAPPROVEDINFO|<amount>|<currency>": the parts a listener
// checks before it acts. The amount and the currency play no part in what is paid.

#include <string_view>

namespace stuntline {

inline constexpr std::string_view kRewardMarker = "REWARDAPPROVEDINFO";

struct RewardEventText {
    bool rewardEvent = false; // the text contains the marker
    bool amountIsNumber = false; // a second part that reads as a decimal number
    bool hasCurrency = false;    // a third part
};

// Splits at every "|".
RewardEventText readRewardEventText(std::string_view ev);

} // namespace stuntline
