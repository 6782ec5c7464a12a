#include "platform/scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/component.h"
#include "platform/log.h"

namespace sawline {

namespace {
// Waits are compared with a little slack so that sixty frames of 1/60 s make one second.
constexpr double kTimeSlack = 1e-6;
// notBeforeFrame of a routine that is running right now (routines nest: a routine may start
// another that runs at once), so that stopping it waits until it has suspended.
constexpr std::uint64_t kRunning = std::numeric_limits<std::uint64_t>::max();
}  // namespace

Scheduler::Scheduler() {
    // Room for what a level keeps waiting at once, so that scheduling in play does not allocate.
    routines_.reserve(128);
    invokes_.reserve(32);
    delayed_.reserve(128);
    delayedIncoming_.reserve(32);
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
        if (r.owner && !r.cancelled) --r.owner->routineCount_;
    }
    routines_.clear();
    invokes_.clear();
    delayed_.clear();
    delayedIncoming_.clear();
}

void Scheduler::startRoutine(Component& owner, Routine routine, double gameTime,
                             std::uint64_t frame) {
    Routine::Handle h = routine.release();
    if (!h) return;
    ++owner.routineCount_;
    routines_.push_back(RoutineEntry{h, &owner, gameTime, frame + 1});
    resume(routines_.size() - 1, gameTime, frame);
}

void Scheduler::resume(std::size_t index, double gameTime, std::uint64_t frame) {
    std::size_t previous = runningIndex_;
    runningIndex_ = index;
    Routine::Handle h = routines_[index].handle;
    routines_[index].notBeforeFrame = kRunning;
    h.resume();
    runningIndex_ = previous;
    RoutineEntry& r = routines_[index];  // the vector may have grown while it ran
    if (r.cancelled || h.done()) {
        h.destroy();
        r.handle = {};
        if (!r.cancelled) {
            r.cancelled = true;
            --r.owner->routineCount_;
        }
        return;
    }
    float w = h.promise().wait;
    r.wakeTime = gameTime + static_cast<double>(w > 0.0f ? w : 0.0f);
    r.notBeforeFrame = frame + 1;
}

void Scheduler::stopRoutines(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& r = routines_[i];
        if (r.owner != &owner || r.cancelled) continue;
        r.cancelled = true;
        --owner.routineCount_;
        // A routine that is running right now (also one that started the running one) is
        // destroyed once it suspends.
        if (r.notBeforeFrame != kRunning && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.cancelled; }));
}

void Scheduler::invokeRepeating(Component& owner, float delay, float interval,
                                InplaceFunction<void()> op, double gameTime) {
    invokes_.push_back(InvokeEntry{Ref<Component>(&owner),
                                   gameTime + static_cast<double>(std::max(delay, 0.0f)), interval,
                                   std::move(op)});
}

void Scheduler::cancelInvokes(Component& owner) {
    for (auto& e : invokes_) {
        if (e.owner.get() == &owner) e.cancelled = true;
    }
}

void Scheduler::delayedCall(float seconds, InplaceFunction<void()> op, bool ignoreTimeScale) {
    DelayedEntry e{seconds, ignoreTimeScale, std::move(op)};
    if (updatingDelayed_) {
        delayedIncoming_.push_back(std::move(e));
    } else {
        delayed_.push_back(std::move(e));
    }
}

void Scheduler::updateRoutines(double gameTime, std::uint64_t frame) {
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& r = routines_[i];
        if (r.cancelled || frame < r.notBeforeFrame || gameTime + kTimeSlack < r.wakeTime) continue;
        resume(i, gameTime, frame);
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.cancelled && !r.handle; });

    std::size_t m = invokes_.size();
    for (std::size_t i = 0; i < m; ++i) {
        // The entry is re-read after each call: a call may add invocations.
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (gameTime + kTimeSlack < invokes_[i].nextTime) continue;
        invokes_[i].nextTime += static_cast<double>(std::max(invokes_[i].interval, 1e-4f));
        // Run a moved-out closure: a call that adds invocations may move the list under it.
        InplaceFunction<void()> op = std::move(invokes_[i].op);
        op();
        invokes_[i].op = std::move(op);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scheduler::updateDelayedCalls(float deltaTime, float unscaledDeltaTime) {
    updatingDelayed_ = true;
    for (auto& e : delayed_) {
        e.remaining -= e.realTime ? unscaledDeltaTime : deltaTime;
        if (e.remaining <= static_cast<float>(kTimeSlack) && e.op) {
            auto op = std::move(e.op);
            op();
        }
    }
    updatingDelayed_ = false;
    std::erase_if(delayed_, [](const DelayedEntry& e) { return !e.op; });
    for (auto& e : delayedIncoming_)
        delayed_.push_back(std::move(e));
    delayedIncoming_.clear();
}

}  // namespace sawline
