#pragma once
// The coin-pack panel of the menu scene (`storePanel`): the first pack pays 300 coins for one
// rewarded video, the second 1500 for every third. A pack button chooses its pack and asks for a
// rewarded video (VideoNet's "rewardedVideo", else AppLovin's); every confirmed reward, from any
// network, arrives through Data_Vosk::RewardedAdWatched and pays the pack chosen last here.
// Each payout changes the stored balance in one step. `v2Count` and `currentReward` belong to
// this instance: they survive hiding the panel and start afresh with the scene.

#include "platform/core/ref.h"
#include "shell/coin_pack_reward.h"

namespace stuntline {

class Text;

class CoinPackPanel : public CoinPackReward {
public:
    static constexpr int kPack1Coins = 300;
    static constexpr int kPack2Coins = 1500;
    static constexpr int kPack2Videos = 3;

    Ref<Text> coinsText;
    Ref<Text> reward1Text;
    Ref<Text> reward2Text;

    // Shows the stored balance and both packs' progress.
    void onEnable() override;

    void RewardCoinPack1();
    void RewardCoinPack2();
    void ShowRewardedAd();
    void RewardUser() override;
    void Back();

    int videosTowardsPack2() const { return v2Count; }
    int chosenPack() const { return currentReward; }

private:
    void showBalance(int coins);
    void showPack2();

    int v2Count = 0;
    int currentReward = 0;
};

} // namespace stuntline
