#pragma once
// The collider component every physics shape derives from; switching it off takes the shape
// out of contact tests until it is switched on again.

#include "platform/core/component.h"

namespace stuntline {

class Collider : public Component {
public:
    bool isTrigger = false;
};

} // namespace stuntline
