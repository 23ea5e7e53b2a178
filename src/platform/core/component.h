#pragma once
// A component: the unit of game behaviour, attached to one scene object.
//
// Hooks, in the order the engine calls them:
//   onCreate   once, when its object is first active in hierarchy (at scene build for objects
//              that start active, at addComponent for a live active object)
//   onEnable   every time it becomes active in hierarchy and enabled
//   onStart    once, in the start phase of the first frame it is active and enabled
//   onUpdate / onLateUpdate   every frame while active and enabled (after onStart)
//   onFixedUpdate             every fixed step while active and enabled (after onStart)
//   onTriggerEnter / onCollisionEnter   after a fixed step, for contacts of its object's body
//   onDisable  when it stops being active in hierarchy or enabled; all its routines stop
//   onDestroy  when it is destroyed (only if onCreate ran)
// A hook may create, destroy, activate or load freely: creations join the walks of the next
// phase, destroys happen at the end of the frame, activation hooks run at once.
// A hook that throws is logged as an exception line; the frame goes on.

#include "platform/core/ref.h"
#include "platform/routine/routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stuntline {

class Engine;
class SceneObject;
class Transform;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void onCreate() {}
    virtual void onEnable() {}
    // The engine skips the per-frame hooks a component does not override: the base versions note
    // that they are empty the first time they run. An override must not call the base version.
    virtual void onStart() {}
    virtual void onUpdate() { emptyHooks_ |= kEmptyUpdate; }
    virtual void onLateUpdate() { emptyHooks_ |= kEmptyLateUpdate; }
    virtual void onFixedUpdate() { emptyHooks_ |= kEmptyFixedUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onCollisionEnter(SceneObject& /*other*/) {}

    // Routines: started only while the object is active in hierarchy (otherwise an error line
    // and an empty handle); run at once up to their first wait.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed call of a method in game time. Unlike routines it keeps running while the object
    // is inactive; it is cancelled when the component is destroyed or by cancelInvoke.
    template <class C>
    void invoke(void (C::*method)(), float seconds) {
        C* self = static_cast<C*>(this);
        callLater(seconds, [self, method] { (self->*method)(); });
    }
    void cancelInvoke();
    bool isInvoking() const;

    // Named messages with a text argument, delivered by Engine::sendMessage.
    using MessageHandler = std::function<void(std::string_view)>;
    void onMessage(std::string name, MessageHandler handler);
    bool receiveMessage(std::string_view name, std::string_view argument);

    bool created() const { return created_; }
    bool started() const { return started_; }

private:
    friend class SceneObject;
    friend class Engine;

    void callLater(float seconds, std::function<void()> call);

    static constexpr unsigned kEmptyUpdate = 1, kEmptyLateUpdate = 2, kEmptyFixedUpdate = 4;
    unsigned emptyHooks_ = 0;
    // Its place in each of the engine's per-hook walk lists (engine.h), kNotWalked once it is
    // known not to have that hook.
    static constexpr size_t kNotWalked = size_t(-1);
    size_t walkSlots_[3] = {kNotWalked, kNotWalked, kNotWalked};

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // onEnable ran without a matching onDisable
    bool destroyRequested_ = false;
    bool destroyed_ = false; // onDestroy ran
    std::vector<std::pair<std::string, MessageHandler>> messageHandlers_;
};

} // namespace stuntline
