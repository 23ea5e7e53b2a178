/*
 * Shows one picked app through an image and a button, in a single routine. Icons are fetched
 * before pickApp runs, because it can use just those already on disk; the pick then sets the
 * image, the stored id and the button's action.
 */
#include "crosspromo/native_ads_handler.h"

#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace stuntline::Brenlow::SelfCrossPromo {

Routine NativeAdsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        closingCheck(forceReplace);
        co_return;
    }
    co_await fetchIcons(forceReplace);

    std::optional<Pick> pick;
    co_await pickApp(pick);
    if (!pick) {
        info("no app to show: the panel stays empty");
        if (PromoImage) PromoImage->setEnabled(false);
        // A null action only unbinds, so no earlier pick's store page stays behind the button.
        rebind(PlayBtn.get(), kOpenStoreLabel, nullptr);
        if (PlayBtn) PlayBtn->object().setActive(false);
        closingCheck(forceReplace);
        co_return;
    }
    randomNumberofApps = pick->index;
    id = _currentDesc->Items[size_t(randomNumberofApps)].Id.value_or("");
    if (Image* image = PromoImage.get()) {
        if (pick->own) {
            image->setEnabled(false);
        } else {
            image->setEnabled(true);
            image->textureSprite = pick->sprite;
        }
    }
    // An earlier build without an app may have hidden the object.
    if (PlayBtn) PlayBtn->object().setActive(true);
    rebind(PlayBtn.get(), kOpenStoreLabel, getBtnAction(id));
    closingCheck(forceReplace);
}

} // namespace stuntline::Brenlow::SelfCrossPromo
