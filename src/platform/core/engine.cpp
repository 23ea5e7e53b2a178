/*
 * Drives the game's frames and carries out the life cycle of scenes, objects and components.
 * runFrame goes through the phases in a fixed order. A destroy request sets marks and fills a
 * queue or the timed list, and applyDestroys works these off at the frame's end, where hooks run
 * and memory is freed. Components sit in one overall list and one list per frame hook; leaving a
 * list writes a null that is squeezed out later, so the indexes of a running loop stay valid. The
 * component hooks called from here go through guarded, so a throwing one costs a log line and not
 * the frame.
 */
#include "platform/core/engine.h"

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

namespace stuntline {

namespace {
// Caps the catch-up work of one frame: at 1/60 s a step, a frame covers at most 8/60 s, about
// 0.133 s, of fixed time.
constexpr int kMaxFixedStepsPerFrame = 8;
}

Engine::Engine(Log& log, Store& store)
    : log_(log), store_(store), scheduler_(clock_, log),
      survivors_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)), scenes_(*this), queue_(&log), servicePhase_(log) {
    // Set by hand instead of through wake; usable turns away the components of a scene that is not
    // live.
    survivors_->live_ = true;
    // The screen is the process's, but what it is reaches it only through a frame's input.
    input_.addListener([](const InputEvent& event) {
        if (const auto* size = std::get_if<ScreenSizeEvent>(&event)) Screen::setSize(size->width, size->height);
        else if (const auto* safe = std::get_if<SafeAreaEvent>(&event))
            Screen::setSafeInsets({safe->left, safe->top, safe->right, safe->bottom});
    });
}

Engine::~Engine() {
    if (scenes_.async_ && scenes_.async_->built) unloadScene(*scenes_.async_->built);
    if (scenes_.active_) {
        // Taken out of scenes_ before the unload, so the hooks it runs find the active slot empty
        // and not a scene half torn down.
        auto active = std::move(scenes_.active_);
        unloadScene(*active);
    }
    // Last, because createObject falls back to this scene when none is active, and hooks of the
    // unloads above may still have put objects here.
    unloadScene(*survivors_);
}

void Engine::setTimeScale(float scale) {
    if (!clock_.setTimeScale(scale)) {
        log_.error("time scale " + std::to_string(scale) + " refused");
        return;
    }
    // Runs on each accepted call with 0, even if the scale was 0 before.
    if (scale == 0.0f) calmMoment();
}

void Engine::calmMoment() {
    for (size_t i = 0; i < calmHooks_.size(); ++i) calmHooks_[i]();
}

// The pointer names the base class's virtual method, but the call still dispatches to the
// component's override.
void Engine::guarded(Component& component, void (Component::*hook)(), const char* hookName) {
    try {
        (component.*hook)();
    } catch (const std::exception& e) {
        log_.exception(std::string(hookName) + " of \"" + component.object().name() + "\" threw: " + e.what());
    } catch (...) {
        log_.exception(std::string(hookName) + " of \"" + component.object().name() + "\" threw");
    }
}

// Does not look at enabled_: walk and runStarts test that themselves, while findFirst can return a
// disabled component.
bool Engine::usable(const Component& c) const {
    return c.created_ && !c.destroyRequested_ && !c.object_->destroyRequested_ && c.object_->scene().live() &&
           c.object_->activeInHierarchy();
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    Scene* scene = parent ? &parent->scene() : scenes_.active();
    if (!scene) scene = survivors_.get();
    return scene->createObject(std::move(name), parent);
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    if (scenes_.active()) out.push_back(scenes_.active());
    out.push_back(survivors_.get());
    return out;
}

SceneObject* Engine::findObject(std::string_view name) const {
    // The active scene is searched first, so it wins when a survivor has the same name.
    for (Scene* scene : loadedScenes())
        for (auto& o : scene->objects_)
            if (o->name() == name && !o->destroyRequested_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

int Engine::sendMessage(std::string_view objectName, std::string_view message, std::string_view argument) {
    SceneObject* target = findObject(objectName);
    if (!target) {
        log_.error("message \"" + std::string(message) + "\": no active object named \"" + std::string(objectName) +
                   "\"");
        return 0;
    }
    int received = 0;
    // Handlers are free to do anything, so the object is watched and the loop ends once it is
    // gone, before the next pointer in comps is used.
    Ref<SceneObject> ref(target);
    auto comps = target->getComponents<Component>();
    for (Component* c : comps) {
        if (!ref) break;
        try {
            // A handler that throws is not counted, and the components after it still get the
            // message.
            if (c->receiveMessage(message, argument)) ++received;
        } catch (const std::exception& e) {
            log_.exception("message \"" + std::string(message) + "\" threw: " + e.what());
        }
    }
    return received;
}

void Engine::destroy(SceneObject& object, float seconds) {
    if (seconds > 0.0f) {
        // The object stays fully usable until then. Asked at game time 10 with 2 seconds, it is
        // due at 12 and goes in the first frame whose applyDestroys sees a time of 12 or later.
        timedDestroys_.push_back({Ref<SceneObject>(object), clock_.time() + seconds});
        return;
    }
    if (object.destroyRequested_) return;
    // Marked at once so walks and lookups skip it; freed at the end of the frame.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (SceneObject* child : o->children_) stack.push_back(child);
    }
    // Only the top object is queued, since destroyNow collects the subtree itself. A later request
    // for a marked child returns early above.
    destroyQueue_.push_back(Ref<SceneObject>(object));
}

void Engine::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(Ref<Component>(component));
}

void Engine::markSurvivor(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (&root->scene() == survivors_.get()) return;
    Scene& from = root->scene();
    // Parents come before children; the loop goes by index because the vector grows while it is
    // read.
    std::vector<SceneObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (SceneObject* child : subtree[i]->children_) subtree.push_back(child);
    from.removeRoot(*root);
    // Ownership passes from one scene to the other object by object, while the parent and child
    // links stay as they are.
    for (SceneObject* o : subtree) survivors_->adopt(from.take(*o));
    survivors_->addRoot(*root);
}

void Engine::registerComponent(Component& component) {
    components_.push_back(&component);
    for (size_t k = 0; k < kWalkKinds; ++k) {
        // The size before the push is the index the component is about to get, which lets
        // leaveWalk find it without a search.
        component.walkSlots_[k] = walks_[k].members.size();
        walks_[k].members.push_back(&component);
    }
}

void Engine::leaveWalk(WalkKind kind, Component& component) {
    size_t& slot = component.walkSlots_[kind];
    if (slot == Component::kNotWalked) return;
    // Nulled and not erased: erasing would shift later members, making their stored slots wrong
    // and a running walk skip one.
    walks_[kind].members[slot] = nullptr;
    ++walks_[kind].holes;
    slot = Component::kNotWalked;
}

void Engine::unregisterComponent(Component& component) {
    for (size_t k = 0; k < kWalkKinds; ++k) leaveWalk(WalkKind(k), component);
    auto it = std::find(components_.begin(), components_.end(), &component);
    if (it != components_.end()) {
        *it = nullptr;
        componentsHaveHoles_ = true;
    }
}

// The scene is marked live before the enable hooks run, because usable needs that. The roots are
// copied since a hook may change the list, and each is checked again in case an earlier hook gave
// it a parent, moved it or asked for its destruction.
void Engine::wake(Scene& scene) {
    scene.live_ = true;
    auto roots = scene.roots_;
    for (SceneObject* root : roots)
        if (root->parent_ == nullptr && &root->scene() == &scene && root->active_ && !root->destroyRequested_)
            root->propagateEnable();
}

void Engine::unloadScene(Scene& scene) {
    // Hooks for everything first, then the scene frees its objects in one go.
    auto roots = scene.roots_;
    for (SceneObject* root : roots) {
        if (&root->scene() != &scene) continue; // moved to the survivors by a hook
        // A scene that was built but never woken had no enable pass from wake, so it gets no
        // disable pass either.
        if (scene.live_ && root->activeInHierarchy()) root->propagateDisable();
    }
    for (auto& o : scene.objects_) {
        for (auto& c : o->components_) {
            scheduler_.stopAll(*c);
            scheduler_.cancelCalls(*c);
            if (c->created_ && !c->destroyed_) {
                // Set before the hook, so onDestroy cannot run twice even if it throws.
                c->destroyed_ = true;
                guarded(*c, &Component::onDestroy, "onDestroy");
            }
        }
    }
    // One pass over the engine's list for the whole scene: a search per component would make
    // unloading a large course quadratic.
    std::unordered_set<const Component*> leaving;
    // Gathered after the hooks have run, so components they added to this scene are included.
    for (auto& o : scene.objects_)
        for (auto& c : o->components_) leaving.insert(c.get());
    for (Component*& c : components_)
        if (c && leaving.count(c)) {
            for (size_t k = 0; k < kWalkKinds; ++k) leaveWalk(WalkKind(k), *c);
            c = nullptr;
            componentsHaveHoles_ = true;
        }
    scene.roots_.clear();
    scene.objects_.clear();
    scene.live_ = false;
}

// Runs the closing steps in order: onDisable if an onEnable is still unmatched, routines and
// delayed calls stopped, onDestroy, then out of the lists. The memory stays with the owning
// object, so the caller can still use the component and must free it.
void Engine::destroyComponentNow(Component& c) {
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        guarded(c, &Component::onDisable, "onDisable");
    }
    scheduler_.stopAll(c);
    scheduler_.cancelCalls(c);
    if (c.created_ && !c.destroyed_) {
        c.destroyed_ = true;
        guarded(c, &Component::onDestroy, "onDestroy");
    }
    unregisterComponent(c);
}

void Engine::destroyNow(SceneObject& object) {
    // Breadth first: for A with children B and C, and D under B, the list is A, B, C, D. The
    // freeing loop below reads it backwards, D, C, B, A.
    std::vector<SceneObject*> subtree{&object};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (SceneObject* child : subtree[i]->children_) subtree.push_back(child);
    Ref<SceneObject> ref(object);
    if (object.scene().live() && object.activeInHierarchy()) object.propagateDisable();
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) destroyComponentNow(*o->components_[i]);
    // The hooks above may have led to the object being freed already; nothing is left to unlink
    // then.
    if (!ref) return;
    Scene& scene = object.scene();
    if (object.parent_) std::erase(object.parent_->children_, &object);
    else scene.removeRoot(object);
    object.parent_ = nullptr;
    // Children before parents, so no object outlives the one that holds it in its list.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        // Asked per object, because the scene that owns it is the one that must give it up.
        Scene& owner = (*it)->scene();
        auto owned = owner.take(**it);
        owned.reset();
    }
}

void Engine::applyDestroys() {
    // Due objects are only marked and queued here; the loop below destroys them in this same call.
    for (size_t i = 0; i < timedDestroys_.size(); ++i)
        if (timedDestroys_[i].object && clock_.time() >= timedDestroys_[i].due) destroy(*timedDestroys_[i].object);
    // Also drops entries whose object was destroyed by other means before its time came.
    std::erase_if(timedDestroys_, [&](const TimedDestroy& t) { return !t.object || t.object->destroyRequested_; });

    // onDestroy hooks may ask for more destroys: keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        // A moved-from vector has no promised content; clearing it gives requests made by the
        // hooks below an empty queue for the next round.
        componentDestroyQueue_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            destroyComponentNow(*c);
            // The component is still allocated here; the erase on the next line frees it.
            SceneObject& owner = c->object();
            std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    if (componentsHaveHoles_) {
        std::erase(components_, nullptr);
        componentsHaveHoles_ = false;
    }
}

void Engine::walk(WalkKind kind, void (Component::*hook)(), unsigned emptyFlag, const char* hookName) {
    WalkList& list = walks_[kind];
    if (list.holes > 0) {
        std::erase(list.members, nullptr);
        // Closing holes shifts members, so each slot is written again: A, null, C becomes A, C and
        // C's slot goes from 2 to 1.
        for (size_t i = 0; i < list.members.size(); ++i) list.members[i]->walkSlots_[kind] = i;
        list.holes = 0;
    }
    // Indexed: hooks may add components, which join the list's end and this walk's next one.
    size_t count = list.members.size();
    visits_ += count;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.members[i];
        if (!c || !c->started_ || !c->enabled_ || !usable(*c)) continue;
        guarded(*c, hook, hookName);
        // The slot is compared before c is read: if the hook led to the component's removal,
        // leaveWalk has nulled the slot and c may point to freed memory. The flag is set when the
        // base version of the hook ran, so this component is not visited for it again.
        if (list.members[i] == c && (c->emptyHooks_ & emptyFlag)) leaveWalk(kind, *c);
    }
}

void Engine::queueStart(Component& component) { pendingStarts_.push_back(Ref<Component>(component)); }

void Engine::runStarts() {
    // Components enabled during these starts wait for the next frame's.
    auto due = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : due) {
        Component* c = ref.get();
        if (!c || c->started_ || !c->enabled_ || !usable(*c)) continue; // queued again when enabled again
        // Set before the hook, so an onStart that throws is not tried again.
        c->started_ = true;
        guarded(*c, &Component::onStart, "onStart");
    }
}

void Engine::runFixedSteps() {
    visits_ = 0; // the frame's first walks
    const float step = Clock::kFixedDeltaTime;
    fixedAccumulator_ += clock_.deltaTime();
    int steps = 0;
    // The small tolerance lets a sum that rounding left just short of a step still count as one.
    // The subtraction can then end slightly below zero, which the last line of the method sets
    // back to 0.
    while (fixedAccumulator_ >= step - 1e-6f && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        ++steps;
        walk(kFixedWalk, &Component::onFixedUpdate, Component::kEmptyFixedUpdate, "onFixedUpdate");
        for (size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i](step);
    }
    // Behind by more than the cap: drop the rest rather than spiral.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::fmod(fixedAccumulator_, step);
    if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;
}

void Engine::runFrame() {
    const std::vector<InputEvent> events = input_.takeQueued();
    // Every other event's handlers see this frame's time, so the clock takes the step first.
    float seconds = 0.0f;
    // Tells a queued step of 0 seconds, which gives a frame of no length, from no step at all,
    // which gives the fixed length. Several steps add up: 0.01 and 0.02 make a frame of 0.03 s.
    bool stepped = false;
    for (const InputEvent& event : events)
        if (const auto* step = std::get_if<TimeStepEvent>(&event)) seconds += step->seconds, stepped = true;
    clock_.beginFrame(stepped ? seconds : Clock::kFixedDeltaTime);
    if (inputObserver_) inputObserver_(clock_.frameCount(), events);
    input_.beginFrame(events);
    // What other threads and services finished comes after the frame's input, at the same point.
    queue_.drain();
    servicePhase_.run();
    runFixedSteps();
    // After the fixed steps, so a component started now gets its first onUpdate this frame but its
    // first onFixedUpdate in a later one.
    runStarts();
    walk(kUpdateWalk, &Component::onUpdate, Component::kEmptyUpdate, "onUpdate");
    scheduler_.runTimedPhase();
    walk(kLateWalk, &Component::onLateUpdate, Component::kEmptyLateUpdate, "onLateUpdate");
    if (renderHook_) renderHook_();
    scheduler_.runEndOfFramePhase();
    applyDestroys();
    if (scenes_.applyPending()) applyDestroys();
}

} // namespace stuntline
