#pragma once
// Runs the timed routines and delayed calls of every component of one engine.
// Each started routine is a task: the stack of coroutine frames from the started routine down to
// the one currently waiting. Stopping a task destroys its frames from the innermost out.
// Tasks are resumed only at the engine's routine phases; a task asked to stop while it runs is
// destroyed as soon as it next suspends, never while its frame is live.

#include "platform/routine/routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stuntline {

class Clock;
class Component;
class Log;

struct RoutineTask {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::vector<Routine::Handle> frames; // frames.front() started the task, frames.back() waits
    Routine::Handle resumeNext;          // set by a frame that hands over control as it suspends
    Wait wait;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool failed = false;
    std::string failure;
    Scheduler* scheduler = nullptr;
};

class Scheduler {
public:
    Scheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait. The owner must be live.
    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    size_t taskCount() const { return tasks_.size(); }

    // Delayed call in game time; cancelled only when its owner is destroyed or by cancelCalls.
    void callLater(Component& owner, float seconds, std::function<void()> call);
    void cancelCalls(const Component& owner);
    bool hasCalls(const Component& owner) const;

    // The engine's phases.
    void runTimedPhase();     // frame waits, game-time waits, Until, Routine waits, delayed calls
    void runEndOfFramePhase();

    int64_t currentFrame() const;
    double currentTime() const;

private:
    struct DelayedCall {
        Component* owner;
        double due;
        int64_t askedInFrame;
        std::function<void()> call;
        bool cancelled = false;
    };

    void resume(RoutineTask& task);
    void destroyFrames(RoutineTask& task);
    void collect();
    RoutineTask* find(uint64_t id) const;
    bool isReady(const RoutineTask& task, bool endOfFramePhase) const;

    const Clock& clock_;
    Log& log_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<DelayedCall> calls_;
    uint64_t nextId_ = 1;
    int walking_ = 0;
};

} // namespace stuntline
