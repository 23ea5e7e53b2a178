#pragma once
// Marks a text that shows the coin balance on a menu screen: the main menu's header, the garage's
// and the coin-pack panel's. The screens write their own text when they are shown. Whatever
// changes the stored "Coins" while the menu scene is loaded (a rewarded video's payout, a
// purchase) calls showStoredBalance after its write, so the screens behind the one where it
// happened show the new balance at once, and a hidden one is right when it is shown again.

#include "platform/core/component.h"

namespace stuntline {

class Engine;

// On the object of the balance's Text widget.
class BalanceText : public Component {
public:
    // Every balance text of the loaded scenes, shown or hidden, shows the stored "Coins". Main
    // thread.
    static void showStoredBalance(Engine& engine);
};

} // namespace stuntline
