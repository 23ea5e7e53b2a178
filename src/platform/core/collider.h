#pragma once
// The collider component every physics shape derives from; switching it off takes the shape
// out of contact tests until it is switched on again.

#include "platform/core/component.h"

namespace stuntline {

class Collider : public Component {
public:
    // Set and read like a bool. A switch is told to the collider, so the physics layer places
    // the shape anew without looking at every collider each step.
    class TriggerFlag {
    public:
        explicit TriggerFlag(Collider& owner) : owner_(owner) {}
        TriggerFlag(const TriggerFlag&) = delete;
        TriggerFlag& operator=(const TriggerFlag& other) { return *this = bool(other); }
        TriggerFlag& operator=(bool on) {
            if (on != on_) {
                on_ = on;
                owner_.triggerSwitched();
            }
            return *this;
        }
        operator bool() const { return on_; }

    private:
        Collider& owner_;
        bool on_ = false;
    };
    TriggerFlag isTrigger{*this};

protected:
    virtual void triggerSwitched() {}
};

} // namespace stuntline
