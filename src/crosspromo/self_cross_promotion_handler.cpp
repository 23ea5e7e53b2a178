/*
 * Shows one picked app in the window, in this order: missing icons, the pick, then image, buttons
 * and window. Its early exits run the closing step too, so a build with nothing to show can still
 * lead to a check.
 */
#include "crosspromo/self_cross_promotion_handler.h"

#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace stuntline::Brenlow::SelfCrossPromo {

Routine SelfCrossPromotionHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        closingCheck(forceReplace);
        co_return;
    }
    co_await fetchIcons(forceReplace);

    std::optional<Pick> pick;
    co_await pickApp(pick);
    if (!pick) {
        info("no app to show: the window stays closed");
        rebind(PlayBtn.get(), kOpenStoreLabel, nullptr);
        rebind(OkBtn.get(), kOpenStoreLabel, nullptr);
        if (PromoWindow) PromoWindow->setActive(false);
        closingCheck(forceReplace);
        co_return;
    }
    randomNumberofApps = pick->index;
    id = _currentDesc->Items[size_t(randomNumberofApps)].Id.value_or("");
    if (Image* image = PromoImage.get()) {
        if (pick->own) {
            image->setEnabled(false);
        } else {
            // An earlier build that picked the game itself left the image disabled, so it is
            // enabled again here.
            image->object().setActive(true);
            image->setEnabled(true);
            image->textureSprite = pick->sprite;
        }
    }
    rebind(PlayBtn.get(), kOpenStoreLabel, getBtnAction(id));
    rebind(OkBtn.get(), kOpenStoreLabel, getBtnAction(id));
    // Opened after the image and both buttons are set, with no wait in between, so no frame shows
    // half a pick.
    if (PromoWindow) PromoWindow->setActive(true);
    closingCheck(forceReplace);
}

} // namespace stuntline::Brenlow::SelfCrossPromo
