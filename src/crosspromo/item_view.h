#pragma once
// On the more-apps page's tile template: the widgets a tile fills.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {
class Button;
class Image;
class Text;
} // namespace stuntline

namespace stuntline::Brenlow::MoreAppsPage {

class ItemView : public Component {
public:
    Ref<Image> icon;
    Ref<Text> appName;
    Ref<Button> btn;
};

} // namespace stuntline::Brenlow::MoreAppsPage
