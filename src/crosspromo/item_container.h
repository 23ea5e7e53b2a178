#pragma once
// What one tile of the more-apps page shows.

#include <functional>
#include <memory>
#include <string>

namespace stuntline {
struct Sprite;
}

namespace stuntline::Brenlow {

struct ItemContainer {
    std::shared_ptr<const Sprite> sprite; // null: the icon widget keeps its drawn look
    std::string appName;
    std::function<void()> btnAction; // opens the app's store page
};

} // namespace stuntline::Brenlow
