/*
 * Trades watched videos for coins in two separate halves. A pack button records its number in
 * currentReward and asks for a video; RewardUser, called later, reads that number to choose the
 * payout. The stored balance is read again on each enable, while the progress shown for the second
 * pack comes from v2Count.
 */
#include "ads/coin_pack_panel.h"

#include "ads/show_ads_vosk.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/ads/video_net_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/balance_text.h"
#include "shell/player_keys.h"

#include <string>

namespace stuntline {

void CoinPackPanel::showBalance(int coins) {
    if (coinsText) coinsText->text = std::to_string(coins);
}

void CoinPackPanel::showPack2() {
    if (reward2Text) reward2Text->text = std::to_string(v2Count) + " / 3";
}

void CoinPackPanel::onEnable() {
    showBalance(engine().store().getInt(keys::Coins, 0));
    // Fixed text: the first pack pays on every video, so it has no progress to count.
    if (reward1Text) reward1Text->text = "0 / 1";
    showPack2();
}

void CoinPackPanel::RewardCoinPack1() {
    currentReward = 1;
    ShowRewardedAd();
}

void CoinPackPanel::RewardCoinPack2() {
    currentReward = 2;
    ShowRewardedAd();
}

void CoinPackPanel::ShowRewardedAd() {
    VideoNetSdk* vn = engine().service<VideoNetSdk>();
    if (vn && vn->isReady(VideoNetSdk::kRewardedPlacement)) {
        // The result is handled as the front handles it, also after the panel has gone.
        Engine* e = &engine();
        vn->show(VideoNetSdk::kRewardedPlacement, ShowOptions{[e](ShowResult r) { ShowAds_Vosk::HandleShowResult(*e, r); }});
        return;
    }
    // No callback is passed here, unlike VideoNet above: AppLovin reports its reward as an event.
    AppLovinSdk* al = engine().service<AppLovinSdk>();
    if (al && al->isIncentInterstitialReady()) al->showRewardedInterstitial();
}

void CoinPackPanel::RewardUser() {
    Store& store = engine().store();
    // While currentReward is still 0, no pack has been chosen and nothing is paid.
    if (currentReward == 1) {
        showBalance(addCoins(store, kPack1Coins));
        BalanceText::showStoredBalance(engine());
    } else if (currentReward == 2) {
        // The count rises before the test: the third video takes it from 2 to 3, pays 1500 and
        // resets it, so the text goes from "2 / 3" to "0 / 3".
        if (++v2Count >= kPack2Videos) {
            v2Count = 0;
            showBalance(addCoins(store, kPack2Coins));
            BalanceText::showStoredBalance(engine());
        }
        showPack2();
        store.setInt(keys::Video2Count, v2Count);
    }
}

void CoinPackPanel::Back() { object().setActive(false); }

} // namespace stuntline
