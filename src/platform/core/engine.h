#pragma once
// The engine that owns one game: the clock, the scheduler, input, the build list and the loaded
// scenes, and the platform services the app provides. One engine per launch (tests build a fresh
// one per case); components reach it through their object's scene, never through globals.
//
// Frame order (runFrame):
//   input (the clock takes the frame's time step; then the frame queue, applied at this one point:
//   first every event queued in Input since the last frame, in the order queued (keys, pointer
//   and touch, wheel, gamepad, tilt, focus, screen size and safe area, advertisement presses,
//   Back; the input observer sees them first), then the main-thread queue's drain: the completions
//   due this frame in the order reserved (web replies, pings, stand-in SDK events, background
//   writes and image decodes finishing), then the calls posted since the last drain in the order
//   posted, each dropped if its owner is gone; a headless drain waits for a due completion
//   another thread has not finished yet, see main_thread_queue.h)
//   -> services (each platform service polled in registration order: it moves its work on and
//   finishes completions, which reach the game at a later frame's drain, never in this phase)
//   -> fixed steps (onFixedUpdate, then each fixed-step hook: physics, then its contacts)
//   -> starts -> updates -> routines waiting a frame or game seconds, delayed calls
//   -> late updates -> render -> routines waiting for the end of the frame
//   -> pending destroys -> a pending scene load (then destroys asked during the switch).
// Walks visit the components that existed when the walk began; requests made during a walk are
// applied at the points above, never by invalidating the walk.

#include "platform/core/main_thread_queue.h"
#include "platform/core/ref.h"
#include "platform/core/scene_flow.h"
#include "platform/core/service_phase.h"
#include "platform/input/input.h"
#include "platform/routine/scheduler.h"
#include "platform/time/clock.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace stuntline {

class Component;
class Log;
class PlatformService;
class Scene;
class SceneObject;
class Store;

class Engine {
public:
    Engine(Log& log, Store& store);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() const { return log_; }
    Store& store() const { return store_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneFlow& scenes() { return scenes_; }
    const SceneFlow& scenes() const { return scenes_; }

    // Global time scale; physics and game-time waits follow it. Bad values: an error line.
    // Setting it to 0 (a pause) is a calm moment.
    void setTimeScale(float scale);

    // A calm moment: the game paused (time scale set to 0) or a scene switched in. Hooks run at
    // once, in the order added, on the main thread; they may do housekeeping a frame mid-run
    // should not (the store subscribes where the game is wired) but must not wait on the disk.
    using CalmMomentHook = std::function<void()>;
    void addCalmMomentHook(CalmMomentHook hook) { calmHooks_.push_back(std::move(hook)); }
    float timeScale() const { return clock_.timeScale(); }

    // Runs one frame with the events queued in Input for it. Its length is the sum of the time
    // steps queued (the loops queue one a frame), or the fixed 1/60 s when none was.
    void runFrame();
    // Queues a time step of `unscaledDelta` seconds and runs the frame: what the loops and tests call.
    void step(float unscaledDelta = Clock::kFixedDeltaTime) {
        input_.queueTimeStep(unscaledDelta);
        runFrame();
    }

    // Sees every event of a frame, in the order they are applied, at the start of its input phase
    // (after the clock took the frame's step, before any event is applied): what a journal records.
    // One at a time; empty removes it.
    using InputObserver = std::function<void(int64_t frame, std::span<const InputEvent> events)>;
    void setInputObserver(InputObserver observer) { inputObserver_ = std::move(observer); }

    // Objects in the active scene (or under a parent, in the parent's scene).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame, or after `seconds` of game time.
    void destroy(SceneObject& object, float seconds = 0.0f);
    void destroy(Component& component);
    // Moves the object's root into the scene of survivors, which no load destroys.
    void markSurvivor(SceneObject& object);
    Scene& survivors() { return *survivors_; }
    // The active scene, then the survivors.
    std::vector<Scene*> loadedScenes() const;

    // The first object with this name that is active in hierarchy, across loaded scenes.
    SceneObject* findObject(std::string_view name) const;
    // The first component of type T whose object is active in hierarchy, across loaded scenes.
    template <class T>
    T* findFirst() const {
        for (Component* c : components_)
            if (c && usable(*c))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Delivers a named message with a text argument to every component of the named object that
    // listens to it. Returns how many received it; an error line when the object is not found.
    int sendMessage(std::string_view objectName, std::string_view message, std::string_view argument);

    // Fixed-step services (physics): called once per fixed step with the step length.
    using FixedStepHook = std::function<void(float)>;
    void addFixedStepHook(FixedStepHook hook) { fixedHooks_.push_back(std::move(hook)); }
    using FrameHook = std::function<void()>;
    void setRenderHook(FrameHook hook) { renderHook_ = std::move(hook); }

    // Platform services polled each frame in the services phase until removed (platform_service.h).
    // Not owned: a service is removed before it or the engine goes. Adding one twice has no effect.
    void addService(PlatformService& service) { servicePhase_.add(service); }
    void removeService(PlatformService& service) { servicePhase_.remove(service); }
    // The one way to run work on the main thread (from other threads, services and components),
    // drained in the input phase, after the frame's input events.
    MainThreadQueue& mainThreadQueue() { return queue_; }

    // Services the app provides, by type, not owned (settings, physics, audio, renderer, ...).
    template <class T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // How many components the last frame's walks (fixed steps, updates, late updates) looked at:
    // what a frame costs whatever the hooks do.
    size_t walkVisits() const { return visits_; }

    // Hook runner shared by every walk: logs an exception and goes on.
    void guarded(Component& component, void (Component::*hook)(), const char* hookName);

private:
    friend class Component;
    friend class SceneObject;
    friend class SceneFlow;
    friend class Scene;

    bool usable(const Component& c) const;
    void registerComponent(Component& component);
    void unregisterComponent(Component& component);
    void wake(Scene& scene);
    void unloadScene(Scene& scene);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void applyDestroys();
    void runFixedSteps();
    // The per-frame hooks, each with the list of components its walk visits.
    enum WalkKind : size_t { kFixedWalk, kUpdateWalk, kLateWalk, kWalkKinds };
    void walk(WalkKind kind, void (Component::*hook)(), unsigned emptyFlag, const char* hookName);
    void leaveWalk(WalkKind kind, Component& component);
    // Components enabled but not started yet; the start phase works through it.
    void queueStart(Component& component);
    void runStarts();
    void calmMoment();

    Log& log_;
    Store& store_;
    Clock clock_;
    Input input_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> survivors_;
    SceneFlow scenes_;

    std::vector<Component*> components_; // creation order; destroyed ones become null
    // Per hook, the components that may have it, in creation order: every component joins each
    // list and leaves it the first time its hook turns out empty, so a frame visits only what
    // has work, not the whole course. Leavers leave holes, closed before the next walk.
    struct WalkList {
        std::vector<Component*> members;
        size_t holes = 0;
    };
    WalkList walks_[kWalkKinds];
    size_t visits_ = 0;
    std::vector<Ref<Component>> pendingStarts_;
    bool componentsHaveHoles_ = false;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct TimedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    float fixedAccumulator_ = 0.0f;
    std::vector<FixedStepHook> fixedHooks_;
    FrameHook renderHook_;
    MainThreadQueue queue_;
    ServicePhase servicePhase_;
    std::vector<CalmMomentHook> calmHooks_;
    std::unordered_map<std::type_index, void*> services_;
    bool quitRequested_ = false;
    InputObserver inputObserver_;
};

} // namespace stuntline
