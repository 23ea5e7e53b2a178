/*
 * Holds a component's own state flags and passes the rest of the work to its engine and scheduler.
 * The flags decide whether a change of enabled state calls a hook at once or is only recorded, and
 * enableCalled_ keeps onEnable and onDisable strictly alternating.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

namespace stuntline {

Component::~Component() { endLifetime(); }

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && created_ && !destroyRequested_ && object_->scene().live() && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Outside a live, active hierarchy only the flag changes and no hook runs here.
    if (!created_ || destroyRequested_ || !object_->scene().live() || !object_->activeInHierarchy()) return;
    if (enabled && !enableCalled_) {
        // Set before the hook runs, so an onEnable that disables its own component still gets the
        // matching onDisable.
        enableCalled_ = true;
        // Only queued here: onStart runs from Engine::runStarts(), and a component that has
        // already started is not queued again.
        if (!started_) engine().queueStart(*this);
        engine().guarded(*this, &Component::onEnable, "onEnable");
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        engine().guarded(*this, &Component::onDisable, "onDisable");
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (destroyRequested_ || !object_->activeInHierarchy()) {
        engine().log().error("routine not started: \"" + object_->name() + "\" is inactive");
        return {};
    }
    return engine().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { engine().scheduler().stop(handle); }
void Component::stopAllRoutines() { engine().scheduler().stopAll(*this); }

void Component::callLater(float seconds, std::function<void()> call) {
    engine().scheduler().callLater(*this, seconds, std::move(call));
}
void Component::cancelInvoke() { engine().scheduler().cancelCalls(*this); }
bool Component::isInvoking() const { return object_->engine().scheduler().hasCalls(*this); }

void Component::onMessage(std::string name, MessageHandler handler) {
    messageHandlers_.emplace_back(std::move(name), std::move(handler));
}

bool Component::receiveMessage(std::string_view name, std::string_view argument) {
    bool received = false;
    // The size is read again on each turn, so a handler added during delivery under the same name
    // also receives this message. The copy below stays valid if the vector reallocates meanwhile.
    for (size_t i = 0; i < messageHandlers_.size(); ++i) {
        if (messageHandlers_[i].first != name) continue;
        auto handler = messageHandlers_[i].second; // a handler may add handlers
        handler(argument);
        received = true;
    }
    return received;
}

} // namespace stuntline
