#pragma once
// The single-app promo window: a pop-up with the icon of one randomly chosen app of the maker,
// whose two buttons open that app's store page. Flow, cache and log lines: promo_handler.h, with
// the prefix "SelfCrossPromo: " and the files of SelfCrossPromoUtils.
//
// Build (updateUI): every missing icon is fetched (every icon when forced), then one app is
// picked. The game itself is shown without its image; any other app with its icon in PromoImage.
// PlayBtn and OkBtn get the store action of the pick under kOpenStoreLabel (replacing the one of
// an earlier build; the scene's own actions stay), and PromoWindow is activated. With nothing to
// show (an empty list, no usable icon) the window is closed and the store action removed.
// closeBtn is the scene's: the handler never touches it.

#include "crosspromo/promo_handler.h"
#include "crosspromo/routine_with_data.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stuntline {
class Button;
class Image;
class Log;
class SceneObject;
} // namespace stuntline

namespace stuntline::Brenlow::SelfCrossPromo {

class SelfCrossPromotionHandler : public PromoHandler {
public:
    using CrossPromoDescriptor = Brenlow::CrossPromoDescriptor;
    using AppItem = Brenlow::AppItem;
    using RoutineWithData = Brenlow::RoutineWithData;
    static constexpr std::string_view kOpenStoreLabel = "SelfCrossPromotionHandler.OpenStore";

    Ref<Image> PromoImage;
    Ref<Button> PlayBtn;
    Ref<Button> OkBtn;
    Ref<Button> closeBtn;
    Ref<SceneObject> PromoWindow; // starts inactive
    // Set once a descriptor download was started in this run of the app, by any instance.
    static inline bool _updatesChecked = false;
    int32_t randomNumberofApps = 0;
    std::string id;

    SelfCrossPromotionHandler() : PromoHandler(kSelfCrossPromoPanel, _updatesChecked) {}

    static std::optional<CrossPromoDescriptor> parseResponse(std::string_view json, Log& log) {
        return parsePromoDescriptor(json, kSelfCrossPromoPanel.logPrefix, log);
    }
    Routine updateMoreAppsPage(std::string responseJson) { return acceptDescriptor(std::move(responseJson)); }

protected:
    Routine updateUI(bool forceReplace) override;
    Routine acceptDownload(std::string responseJson) override { return updateMoreAppsPage(std::move(responseJson)); }
};

} // namespace stuntline::Brenlow::SelfCrossPromo
