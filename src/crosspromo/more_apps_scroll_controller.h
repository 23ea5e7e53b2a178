#pragma once
// The more-apps page's list of tiles, on the same object as its MoreAppsHandler. Tiles are copies
// of _itemTemplate (an image widget whose object carries an ItemView) under the content of the
// scrolling list _fitter, in the order they were added.
//
// AddItem binds the tile's button under "MoreAppsScrollController.OpenStore N", N its position in
// the list (0 for the first tile after a clear). ClearList destroys every child of the content
// (at the end of the frame, as every destroy) and starts the count again at 0.

#include "crosspromo/item_container.h"
#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace stuntline {
class ScrollList;
}

namespace stuntline::Brenlow::MoreAppsPage {

class MoreAppsScrollController : public Component {
public:
    static constexpr std::string_view kOpenStoreLabel = "MoreAppsScrollController.OpenStore";

    Prefab _itemTemplate;
    Ref<ScrollList> _fitter;
    int32_t _itemCount = 0;

    void AddItem(const ItemContainer& itemData);
    void ClearList();
    int32_t ItemCount() const { return _itemCount; }

    // The label of the tile at list position `index`.
    static std::string openStoreLabel(int32_t index);
};

} // namespace stuntline::Brenlow::MoreAppsPage
