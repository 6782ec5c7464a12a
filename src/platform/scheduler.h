#pragma once
// Deferred work that runs on the main thread between frames: timed routines (scaled game
// time, owned by a component), repeating invocations (scaled game time, owned by a component)
// and delayed calls (real time by default, owned by nobody; their closures hold Refs and must
// check them).

#include <cstdint>
#include <vector>

#include "platform/function.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace sawline {

class Component;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    FramePool& framePool() { return pool_; }

    // Runs the routine at once until its first wait, then keeps it.
    void startRoutine(Component& owner, Routine routine, double gameTime, std::uint64_t frame);
    void stopRoutines(Component& owner);
    std::size_t routineCount() const;

    void invokeRepeating(Component& owner, float delay, float interval, InplaceFunction<void()> op,
                         double gameTime);
    void cancelInvokes(Component& owner);

    // A call after `seconds`; in real time unless `ignoreTimeScale` is false.
    void delayedCall(float seconds, InplaceFunction<void()> op, bool ignoreTimeScale = true);
    std::size_t delayedCallCount() const { return delayed_.size(); }

    // Resumes the routines that are due and runs the repeating calls that are due.
    void updateRoutines(double gameTime, std::uint64_t frame);
    // Runs the delayed calls that are due.
    void updateDelayedCalls(float deltaTime, float unscaledDeltaTime);

    // Drops everything (scene unload).
    void clear();

  private:
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        double wakeTime;
        std::uint64_t notBeforeFrame;
        bool cancelled = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        double nextTime;
        float interval;
        InplaceFunction<void()> op;
        bool cancelled = false;
    };
    struct DelayedEntry {
        float remaining;
        bool realTime;
        InplaceFunction<void()> op;
    };

    void resume(std::size_t index, double gameTime, std::uint64_t frame);

    FramePool pool_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<DelayedEntry> delayed_;
    std::vector<DelayedEntry> delayedIncoming_;
    std::size_t runningIndex_ = static_cast<std::size_t>(-1);
    bool updatingDelayed_ = false;
};

}  // namespace sawline
