/*
 * Fills a scrolling tile list in two passes and keeps the page's button in step with it.
 * beforeStart puts in the scene's built-in apps; updateUI, a routine spread over frames, later
 * replaces them with the descriptor's apps. Old tiles stay until updateUI has its first usable
 * entry, and the tile count decides whether the button shows. Each exit of updateUI goes through
 * closingCheck, which may start the download.
 */
#include "crosspromo/more_apps_handler.h"

#include "crosspromo/item_loader.h"
#include "crosspromo/more_apps_scroll_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace stuntline::Brenlow::MoreAppsPage {

void MoreAppsHandler::showButton(bool show) {
    if (_moreAppsBtn) _moreAppsBtn->object().setActive(show);
}

void MoreAppsHandler::beforeStart() {
    showButton(false);
    loadStaticItems();
}

void MoreAppsHandler::loadStaticItems() {
    ItemLoader* loader = object().getComponent<ItemLoader>();
    if (!loader) return;
    MoreAppsScrollController* list = object().getComponent<MoreAppsScrollController>();
    if (!list) {
        error("no MoreAppsScrollController beside the handler");
    } else {
        for (const ItemElement& app : loader->AndroidApps)
            if (!isOwnApp(app.AppId)) list->AddItem(ItemContainer{app.AppIcon, app.AppName, getBtnAction(app.AppId)});
        if (list->ItemCount() > 0) showButton(true);
    }
    // Kept for destroyItemLoader, which the timer calls without arguments. This also runs when no
    // list was found, so the loader goes away either way.
    usedLoader_ = loader;
    invoke(&MoreAppsHandler::destroyItemLoader, kItemLoaderLifetime);
}

void MoreAppsHandler::destroyItemLoader() {
    if (ItemLoader* loader = usedLoader_.get()) engine().destroy(*loader);
}

Routine MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        closingCheck(forceReplace);
        co_return;
    }
    bool listEmpty = false;
    MoreAppsScrollController* list = object().getComponent<MoreAppsScrollController>();
    if (!list) {
        error("no MoreAppsScrollController beside the handler");
        closingCheck(forceReplace);
        co_return;
    }
    for (int32_t i = 0; i < _currentDesc->AppsCount; ++i) {
        if (!iconExists(i) || forceReplace) {
            RoutineWithData data(*this, [this, i](std::any& r) { return downloadImage(i, r); });
            co_await waitFor(data.routine);
            const bool* ok = std::any_cast<bool>(&data.result());
            if (!ok || !*ok) {
                error("Failded to load image");
                continue;
            }
        }
        const AppItem& item = _currentDesc->Items[size_t(i)];
        // The game itself needs no decoded picture and gets no tile, yet it still reaches the
        // clearing step: a list holding just the game ends with 0 tiles and a hidden button.
        const bool own = isOwnApp(item.Id);
        std::shared_ptr<const Sprite> sprite;
        if (!own) {
            co_await iconSprite(i, sprite);
            if (!sprite) {
                error("Failded to load image");
                continue;
            }
        }
        // Done once per build. Until here the pixel total still counts the previous build's icons,
        // so the first new one has to fit beside them. releaseIcons must see the sprite before the
        // move below empties it.
        if (!listEmpty) {
            list->ClearList();
            releaseIcons(sprite.get()); // the tiles go, the icon just decoded stays
            listEmpty = true;
        }
        if (!own) list->AddItem(ItemContainer{std::move(sprite), item.AppTitle.value_or(""), getBtnAction(item.Id.value_or(""))});
    }
    showButton(list->ItemCount() > 0);
    closingCheck(forceReplace);
}

} // namespace stuntline::Brenlow::MoreAppsPage
