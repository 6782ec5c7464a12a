#pragma once
// Tweens: timed changes of a transform or of a value, advanced once a frame by the runtime.
//
// Rules every tween follows:
//  - Ease: a tween that names none uses OutQuad (kDefaultEase), a smooth arrival.
//  - Start values are read when the tween starts running, at its first update after its delay,
//    not when it is created; so moveX and moveY on one object started together compose.
//  - A tween created during a frame (onFrame, a routine) first advances in that frame's tween
//    update, by that frame's delta: a 0.2 s tween at 60 frames per second applies its exact end
//    value at its 12th update and then calls onComplete once. Duration 0 completes at its first
//    update. A tween created inside a tween callback first advances in the next frame's update.
//  - Time: scaled game time by default; setRealTime(true) ignores the global time scale.
//  - Loops: setLoops(count, type) plays `count` cycles (-1: forever); Restart jumps back to the
//    start values at each new cycle, Yoyo plays every other cycle backwards. onStepComplete runs
//    at the end of every cycle, the last one included, and onComplete follows it at completion
//    (a completing kill calls both once).
//  - Ending: a tween ends when it completes, is killed, is rewound, when its target object is
//    destroyed (quietly, at its next update, no callback) or at clear() (no callback). Its
//    handle is inert from then on. Callbacks may create tweens and kill any tween, itself too.
//  - Misuse inside a frame (a destroyed target, a negative duration, editing an ended tween)
//    writes one line to the diagnostic log and does nothing or uses a safe value.
//
// Records live in a pool that grows to the peak number of tweens and is reused from then on:
// creating, advancing and ending tweens in steady state does not touch the heap.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ease.h"
#include "platform/function.h"
#include "platform/math.h"

namespace sawline {

class Object;
class Runtime;
class TweenSystem;

inline constexpr Ease kDefaultEase = Ease::OutQuad;

enum class LoopType : std::uint8_t { Restart, Yoyo };

// A small copyable handle to a tween (pool index and generation). Once its tween has ended the
// handle is inert: queries answer false / 0 and kill does nothing.
class Tween {
  public:
    Tween() = default;

    // Chainable settings; each returns this handle.
    Tween setEase(Ease ease) const;
    // Seconds to wait before starting; only before the tween has started.
    Tween setDelay(float seconds) const;
    Tween onComplete(InplaceFunction<void()> callback) const;
    Tween onStepComplete(InplaceFunction<void()> callback) const;
    // `count` cycles in all, -1 for endless; 0 counts as 1.
    Tween setLoops(int count, LoopType type = LoopType::Restart) const;
    Tween setRealTime(bool realTime = true) const;

    // Ends the tween; with `complete` it first jumps to its end value and calls onStepComplete
    // and onComplete.
    void kill(bool complete = false) const;
    bool isActive() const;
    // Seconds played since the tween started, over all cycles, without the delay.
    float elapsed() const;

    friend bool operator==(const Tween&, const Tween&) = default;

  private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // records start at 1, so a default handle never matches
};

class TweenSystem {
  public:
    explicit TweenSystem(Runtime& runtime);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // One world coordinate; the other two are left as they are at every step.
    Tween moveX(Object& target, float to, float duration);
    Tween moveY(Object& target, float to, float duration);
    Tween moveZ(Object& target, float to, float duration);
    Tween move(Object& target, Vec3 to, float duration);
    Tween localMove(Object& target, Vec3 to, float duration);

    // To a world or local orientation, the shortest way round.
    Tween rotate(Object& target, Vec3 eulerDegrees, float duration);
    Tween rotate(Object& target, Quat to, float duration);
    Tween localRotate(Object& target, Vec3 eulerDegrees, float duration);
    Tween localRotate(Object& target, Quat to, float duration);
    // Adds `eulerDelta` (degrees, about the object's own axes) over the duration: (0, 0, -360)
    // is one full turn about local z. Each step adds only its own share, so turns the object
    // gets meanwhile in world space (or from its parent) are kept.
    Tween rotateLocalAxisAdd(Object& target, Vec3 eulerDelta, float duration);

    // Local scale.
    Tween scale(Object& target, Vec3 to, float duration);
    Tween scale(Object& target, float to, float duration);
    Tween scaleX(Object& target, float to, float duration);
    // Oscillates the local scale around its start value toward start + punch, `vibrato`
    // oscillations with a decaying amplitude; `elasticity` (0..1) is how far the swings to the
    // other side go relative to the punch side. Ends exactly at the start value.
    Tween punchScale(Object& target, Vec3 punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);

    // Calls `setter` with the value at every step, the last one included. With a target the
    // tween belongs to that object (kill/rewind by target) and ends when it is destroyed.
    Tween floatTween(float from, float to, float duration, InplaceFunction<void(float)> setter,
                     Object* target = nullptr);

    // Every tween of `target` puts the target back to that tween's start value and ends without
    // completing. A tween that has not started just ends; with includeDelay = false its delay
    // counts as elapsed, so it is put at its start first (a float tween's setter gets `from`).
    // Returns the number of tweens ended.
    int rewind(Object& target, bool includeDelay = true);
    // Ends every tween of `target`, optionally completing each as Tween::kill does.
    int kill(Object& target, bool complete = false);

    // Runtime hooks: one step of every tween, and dropping everything at scene unload (no
    // callbacks are called).
    void update(float deltaTime, float unscaledDeltaTime);
    void clear();

    // Tweens that have not ended.
    std::size_t activeCount() const { return live_; }
    // Records in the pool (the peak of tweens alive at once, give or take a chunk).
    std::size_t capacity() const;

  private:
    friend class Tween;
    enum class Kind : std::uint8_t;
    struct Record;

    Record& at(std::uint32_t index) const;
    Record* live(const Tween& handle) const;
    Record* editable(const Tween& handle, std::string_view setting);
    // A fresh record, or null (with a log line) when the target or the values are unusable.
    Record* create(Kind kind, Object* target, float duration, bool finiteValues,
                   std::string_view what);
    Tween handleOf(const Record& r);
    void grow();
    Tween moveAxis(Object& target, int axis, float to, float duration, std::string_view what);
    Tween vectorTween(Kind kind, Object& target, Vec3 to, float duration, std::string_view what);
    Tween rotationTween(Kind kind, Object& target, Quat to, float duration, std::string_view what);

    void advance(Record& r, double deltaTime, double unscaledDeltaTime);
    void begin(Record& r, Object* obj);
    void apply(Record& r, Object* obj, float eased);
    void applyStart(Record& r, Object* obj);
    void markEnded(Record& r);
    void complete(Record& r);
    void end(Record& r, bool complete);
    void call(InplaceFunction<void()>& callback);
    void sweep();
    void misuse(std::string_view line);

    Runtime& runtime_;
    std::vector<std::unique_ptr<Record[]>> chunks_;
    std::vector<std::uint32_t> active_;  // records not yet reclaimed, in creation order
    std::uint32_t freeHead_;
    std::size_t live_ = 0;
    int busy_ = 0;  // update or callbacks running: ended records are reclaimed later
};

}  // namespace sawline
