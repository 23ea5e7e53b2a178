#pragma once
// The more-apps page: a scrolling list with one tile per promoted app (the game itself excepted),
// and _moreAppsBtn, the button that leads to the page, shown only while the list has tiles.
// Flow, cache and log lines: promo_handler.h, with the prefix "MoreAppsPage: " and the files of
// Utils. Needs a MoreAppsScrollController on its object; takes an ItemLoader from there when
// one is present.
//
// Start: hides _moreAppsBtn, adds the ItemLoader's apps (not the game itself) as tiles and shows
// the button if any were added, then goes on as every panel.
//
// Build (updateUI): for each app in list order, its icon is fetched when missing (or forced); the
// first app whose icon is on disk and usable clears the list, so earlier tiles stay until then
// and stay altogether when no icon is ready; then the app gets its tile (the game itself none). An
// icon that cannot be fetched or decoded costs only that app's tile ("Failded to load image").
// Icons are decoded off the frame, one after the other, so a build from a full cache takes a
// frame or more per icon. Finally the button follows the tile count.

#include "crosspromo/promo_handler.h"
#include "crosspromo/routine_with_data.h"
#include "platform/core/ref.h"

#include <optional>
#include <string>
#include <string_view>

namespace stuntline {
class Button;
class Log;
} // namespace stuntline

namespace stuntline::Brenlow::MoreAppsPage {

class ItemLoader;

class MoreAppsHandler : public PromoHandler {
public:
    using MoreAppsDescriptor = Brenlow::CrossPromoDescriptor;
    using AppItem = Brenlow::AppItem;
    using RoutineWithData = Brenlow::RoutineWithData;
    static constexpr float kItemLoaderLifetime = 0.1f;

    Ref<Button> _moreAppsBtn;
    static inline bool _updatesChecked = false;

    MoreAppsHandler() : PromoHandler(kMoreAppsPanel, _updatesChecked) {}

    static std::optional<MoreAppsDescriptor> parseResponse(std::string_view json, Log& log) {
        return parsePromoDescriptor(json, kMoreAppsPanel.logPrefix, log);
    }
    Routine updateMoreAppsPage(std::string responseJson) { return acceptDescriptor(std::move(responseJson)); }

protected:
    void beforeStart() override;
    Routine updateUI(bool forceReplace) override;
    Routine acceptDownload(std::string responseJson) override { return updateMoreAppsPage(std::move(responseJson)); }

private:
    void loadStaticItems();
    void destroyItemLoader();
    void showButton(bool show);

    Ref<ItemLoader> usedLoader_;
};

} // namespace stuntline::Brenlow::MoreAppsPage
