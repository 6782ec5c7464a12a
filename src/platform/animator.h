#pragma once
// Animation state machines: the Animator component and the system that advances every enabled
// animator once a frame, after game code has set its parameters.
//
// Each update, for each layer of an animator:
//  1. transitions are evaluated: the any-state ones first (never to the state already playing),
//     then the current state's, in file order; the first whose conditions all hold, and whose
//     exit time has been reached if it has one, switches instantly (the new state starts at 0);
//  2. a state that has just started (by a transition, by play() or as the default state) fires
//     its events at time 0, whatever its speed;
//  3. the state's time advances by deltaTime x state speed x speed parameter, firing every event
//     passed on the way; a looping clip fires each event once per cycle passed, so a clip of
//     length L playing at speed s fires each of its events s / L times a second; a non-looping
//     clip stops at its end and fires the events at its end on reaching it;
//  4. property tracks of the state set their child objects to the values at the new time.
// A speed of 0 holds the state. A negative speed plays backwards: a looping clip wraps from its
// start to its end, a non-looping one stops at its start; events fire as they are passed.
//
// An event fires once the playhead has passed it by a small margin (an event at the end of a
// non-looping clip fires on reaching the end): 1e-6 s plus 2^-22 of the clip time the state has
// played, more than the rounding that float frame times accumulate. An event that falls on a
// frame boundary thus fires in the frame that starts there, however long the state has run: at
// 60 frames a second a 0.5 s clip at speed 2 fires each event exactly 240 times in 3600 frames.
//
// Events call the public operation of that name (through the registry) on every active and
// enabled component of the animator's object, passing the event's argument to an operation
// that takes a number; an event that finds none writes one log line. When a receiver
// deactivates the object, disables or destroys the animator or swaps its controller, the
// animator stops for this update; when it calls play() on the layer being updated, that layer
// stops and the new state starts on the next update. Resuming continues after the event that
// stopped it (other events at that same clip time are dropped). Hooks run by a track switching
// a child on or off are treated the same way.
// A disabled or inactive animator does not advance; enabling it again resumes where it was.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animator_controller.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Runtime;
class Object;
class AnimationSystem;

class Animator : public Component {
  public:
    // How far (in clip seconds) the playhead must have passed an event for it to fire: a fixed
    // part and a part per second of clip time played in the state.
    static constexpr double kEventMargin = 1e-6;
    static constexpr double kEventMarginPerSecond = 1.0 / (1 << 22);

    // Scene data: the controller, inline or from a file.
    AnimatorControllerAsset controller;

    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;

    // Replaces the controller; parameters return to their defaults and every layer starts its
    // default state.
    void setController(std::shared_ptr<const AnimatorController> data);

    // Parameters. Names are looked up without allocating; per-frame callers may keep the index.
    // Unknown names, indices out of range and wrong types write one log line and change nothing.
    int parameterIndex(std::string_view name) const;  // -1 when absent (no log line)
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    bool getBool(std::string_view name) const;    // false when absent
    float getFloat(std::string_view name) const;  // 0 when absent
    void setBool(int index, bool value);
    void setFloat(int index, float value);
    bool getBool(int index) const;
    float getFloat(int index) const;

    // Plays the named state of `layer` from its start at the next update.
    void play(std::string_view state, int layer = 0);
    int layerCount() const;
    // The current state's name ("" with a log line for a layer that does not exist).
    std::string_view currentStateName(int layer = 0) const;
    // Time in the current state over its clip length, completed loops included (a state without
    // length reads 1).
    float normalizedTime(int layer = 0) const;

    // Advances every layer by `deltaTime` seconds (called by AnimationSystem).
    void advance(float deltaTime);
    std::uint64_t sequence() const { return sequence_; }

  private:
    struct LayerRun {
        int state = 0;
        double position = 0.0;  // clip time in the current cycle, 0 to length
        double fired = 0.0;     // events up to here (forward) or down to here (backward) fired
        double loops = 0.0;     // cycles completed, backwards ones subtracted
        double travel = 0.0;    // clip time played since the state started, either way
        bool entryPending = true;
        std::uint32_t generation = 0;  // changes each time a state starts
    };
    struct TrackTarget {
        Ref<Object> object;
        bool resolved = false;
    };
    enum class Flow { proceed, stopLayer, stopAnimator, gone };

    void bind() const;
    bool bound() const { return bound_ && bound_ == controller.data; }
    const AnimatorController* data() const { return controller.data.get(); }
    int lookup(std::string_view name, AnimatorParameterType type, const char* typeName) const;
    bool checkIndex(int index, AnimatorParameterType type, const char* typeName) const;
    bool checkLayer(int layer) const;
    void logLine(std::string_view what) const;

    void enter(LayerRun& run, int state) const;
    int pickTransition(const AnimatorLayer& layer, const LayerRun& run) const;
    bool holds(const AnimatorTransition& t, const LayerRun& run, const AnimatorState& s) const;
    Flow advanceLayer(std::size_t layer, double deltaTime);
    Flow move(std::size_t layer, const AnimationClip& clip, double delta);
    Flow fire(const AnimationEvent& e, std::size_t layer);
    Flow applyTracks(const AnimationClip& clip, double time);
    Object* trackTarget(int index);

    // Runtime state, built on first use for the current controller.
    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable std::vector<float> values_;
    mutable std::vector<LayerRun> layers_;
    mutable std::vector<TrackTarget> targets_;
    mutable std::uint32_t bindCount_ = 0;
    std::uint64_t sequence_ = 0;
};

class AnimationSystem {
  public:
    AnimationSystem();
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Advances the enabled animators in creation order. Animators enabled during the update
    // start with the next one.
    void update(float deltaTime);
    // Forgets every animator (after a scene unload).
    void clear();

    // Animator registration (from its onEnabled / onDisabled).
    void add(Animator& animator);
    void remove(Animator& animator);
    std::uint64_t nextSequence() { return nextSequence_++; }
    std::size_t enabledCount() const;

  private:
    struct Entry {
        std::uint64_t sequence;
        Animator* animator;  // null once removed during an update
    };
    void insertSorted(Entry entry);

    std::vector<Entry> entries_;  // sorted by sequence
    std::vector<Entry> pending_;  // enabled during an update
    std::uint64_t nextSequence_ = 0;
    bool updating_ = false;
    bool holes_ = false;
};

}  // namespace sawline
