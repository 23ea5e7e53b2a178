/*
 * Records load requests and carries them out when applyPending is called, so the running frame
 * keeps its scene. A plain request is just an index, -1 when there is none; an asynchronous one is
 * a state object that applyPending takes through two calls, building first and switching next.
 * Both routes, and open, end in switchTo.
 */
#include "platform/core/scene_flow.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace stuntline {

SceneFlow::SceneFlow(Engine& engine) : engine_(engine) {}
SceneFlow::~SceneFlow() = default;

void SceneFlow::add(std::string name, SceneBuilder builder) {
    entries_.push_back(Entry{std::move(name), std::move(builder)});
}

int SceneFlow::indexOf(std::string_view name) const {
    for (int i = 0; i < count(); ++i)
        if (entries_[size_t(i)].name == name) return i;
    return -1;
}

const std::string& SceneFlow::nameAt(int index) const {
    static const std::string none;
    return valid(index) ? entries_[size_t(index)].name : none;
}

const std::string& SceneFlow::activeName() const {
    static const std::string none;
    return active_ ? active_->name() : none;
}

int SceneFlow::activeIndex() const { return active_ ? active_->buildIndex() : -1; }

void SceneFlow::load(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        engine_.log().error("scene \"" + std::string(name) + "\" is not in the build list");
        return;
    }
    load(index);
}

void SceneFlow::load(int index) {
    if (!valid(index)) {
        engine_.log().error("scene index " + std::to_string(index) + " is not in the build list");
        return;
    }
    // A second plain request before the frame ends overwrites the first.
    plain_ = index;
}

std::shared_ptr<const AsyncLoad> SceneFlow::loadAsync(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        engine_.log().error("scene \"" + std::string(name) + "\" is not in the build list");
        return nullptr;
    }
    return loadAsync(index);
}

std::shared_ptr<const AsyncLoad> SceneFlow::loadAsync(int index) {
    if (!valid(index)) {
        engine_.log().error("scene index " + std::to_string(index) + " is not in the build list");
        return nullptr;
    }
    async_ = std::make_unique<AsyncState>();
    async_->index = index;
    async_->progress = std::make_shared<AsyncLoad>();
    return async_->progress;
}

std::unique_ptr<Scene> SceneFlow::build(int index) {
    auto scene = std::make_unique<Scene>(engine_, entries_[size_t(index)].name, index);
    if (entries_[size_t(index)].builder) {
        // A builder that throws a std::exception leaves a partly filled scene, which is still
        // returned, so callers get a scene and not null.
        try {
            entries_[size_t(index)].builder(*scene);
        } catch (const std::exception& e) {
            engine_.log().exception("building scene \"" + scene->name() + "\" failed: " + e.what());
        }
    }
    return scene;
}

void SceneFlow::open(int index) {
    if (!valid(index)) {
        engine_.log().error("scene index " + std::to_string(index) + " is not in the build list");
        return;
    }
    switchTo(build(index));
}

void SceneFlow::switchTo(std::unique_ptr<Scene> next) {
    if (active_) {
        // Moved out first, so active() is null while the old scene unloads; the new one is
        // installed before wake, so code run there sees it as active.
        std::unique_ptr<Scene> old = std::move(active_);
        engine_.unloadScene(*old);
    }
    active_ = std::move(next);
    engine_.log().info("scene \"" + active_->name() + "\" loaded");
    engine_.wake(*active_);
    engine_.calmMoment();
}

bool SceneFlow::applyPending() {
    if (plain_ >= 0) {
        int index = plain_;
        // Cleared before the switch so that a load requested by the new scene as it wakes stays
        // pending for the next call.
        plain_ = -1;
        if (async_) {
            // Superseded: the half-built scene goes without ever having been woken.
            if (async_->built) engine_.unloadScene(*async_->built);
            async_->progress->isDone = true;
            async_.reset();
        }
        switchTo(build(index));
        return true;
    }
    if (!async_) return false;
    if (!async_->built) {
        async_->built = build(async_->index);
        // For a load requested in frame 1, that frame's call builds and reports 0.9, and frame 2's
        // call switches and reports 1.
        async_->progress->progress = 0.9f;
        return false;
    }
    // Taking the state out leaves async_ null, so a loadAsync made while the new scene wakes can
    // store a fresh request.
    auto state = std::move(async_);
    switchTo(std::move(state->built));
    state->progress->progress = 1.0f;
    state->progress->isDone = true;
    return true;
}

} // namespace stuntline
