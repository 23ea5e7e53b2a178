#pragma once
// The more-apps page's built-in list, set in the scene: shown at once at start, before any cache
// or download, and destroyed 0.1 s after the page's handler started (each load of the scene
// brings a fresh one). Only AndroidApps is read; IosApps is for another platform.

#include "platform/core/component.h"

#include <memory>
#include <string>
#include <vector>

namespace stuntline {
struct Sprite;
}

namespace stuntline::Brenlow::MoreAppsPage {

struct ItemElement {
    std::shared_ptr<const Sprite> AppIcon;
    std::string AppName;
    std::string AppId;
};

class ItemLoader : public Component {
public:
    std::vector<ItemElement> AndroidApps;
    std::vector<ItemElement> IosApps;
};

} // namespace stuntline::Brenlow::MoreAppsPage
