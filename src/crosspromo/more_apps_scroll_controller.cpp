/*
 * Creates and destroys the tiles under the scroll list's content object and keeps their count in
 * _itemCount. The count is both the number of tiles added since the last clear and the index for
 * the next button label, so it rises only when a tile is complete.
 */
#include "crosspromo/more_apps_scroll_controller.h"

#include "crosspromo/item_view.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

namespace stuntline::Brenlow::MoreAppsPage {

std::string MoreAppsScrollController::openStoreLabel(int32_t index) {
    return std::string(kOpenStoreLabel) + " " + std::to_string(index);
}

void MoreAppsScrollController::AddItem(const ItemContainer& itemData) {
    SceneObject* content = _fitter ? _fitter->content.get() : nullptr;
    if (!content) {
        engine().log().error("MoreAppsPage: the list has no content object for its tiles");
        return;
    }
    SceneObject& tile = instantiate(engine(), _itemTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), content);
    ItemView* view = tile.getComponent<ItemView>();
    if (!view) {
        engine().log().error("MoreAppsPage: the tile template has no ItemView");
        // The copy already sits under the content, so it is removed again; the count stays
        // unchanged and the next tile takes this index.
        engine().destroy(tile);
        return;
    }
    // Uses the count before it is raised, so the first tile is labelled
    // "MoreAppsScrollController.OpenStore 0".
    if (view->btn && itemData.btnAction) view->btn->bind(openStoreLabel(_itemCount), itemData.btnAction);
    if (view->appName) view->appName->text = itemData.appName;
    if (view->icon) view->icon->textureSprite = itemData.sprite;
    tile.transform().localScale = glm::vec3(1.0f);
    ++_itemCount;
}

void MoreAppsScrollController::ClearList() {
    // Reset before the content check, so the count returns to 0 even without a content object.
    _itemCount = 0;
    SceneObject* content = _fitter ? _fitter->content.get() : nullptr;
    if (!content) return;
    // A copy: destroying never changes the children during this walk, but stays safe if it did.
    auto children = content->children();
    for (SceneObject* child : children) engine().destroy(*child);
}

} // namespace stuntline::Brenlow::MoreAppsPage
