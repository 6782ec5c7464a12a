/*
 * Plays animation controllers. AnimationSystem::update advances the enabled animators in order of
 * their sequence numbers; each layer then takes a transition if one holds, fires the events its
 * clip passes and applies the clip's tracks. The controller data is shared and read-only, while
 * parameter values, layer runs and resolved targets belong to the Animator and are rebuilt by
 * bind(). Event receivers and activation hooks can disable, rebind or destroy the animator in the
 * middle of an update, so the update steps return a Flow that says how far their callers must back
 * out.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeindex>

#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/runtime.h"

namespace sawline {

namespace {

// Clip cycles whose events one update fires at most; beyond that the speed is a mistake.
constexpr std::int64_t kMaxCyclesPerUpdate = 10000;

const char* typeName(AnimatorParameterType t) {
    return t == AnimatorParameterType::boolean ? "bool" : "float";
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Needs at least one key, sorted by time. Outside the keys the first or last value holds; between
// two keys the value is linear: 10 at 1 s and 20 at 3 s give 12.5 at 1.5 s.
Vec3 sample(const std::vector<TrackKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and the last key time, so a later key exists and it
    // has a predecessor.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const TrackKey& k) { return time < k.time; });
    const TrackKey& b = *next;
    const TrackKey& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0.0f ? glm::mix(a.value, b.value, (t - a.time) / span) : b.value;
}

// The on/off value sits in x and is held, not blended: with 1 at 0 s and 0 at 2 s the result is on
// at 1.9 s and off from 2 s. Before the first key, the first key's value applies.
bool sampleStep(const std::vector<TrackKey>& keys, float t) {
    float v = keys.front().value.x;
    for (const TrackKey& k : keys) {
        if (k.time > t) break;
        v = k.value.x;
    }
    return v > 0.5f;
}

void checkAnimator(const Animator& a, const SceneCheck& ctx) {
    if (!a.controller.data) ctx.fail("controller", "an Animator needs a controller");
}

}  // namespace

// The controller is the one registered field; parameter values and layer runs are play state that
// bind() builds from it.
void registerAnimationComponents(Registry& registry) {
    registry.add<Animator>("Animator")
        .field("controller", &Animator::controller)
        .check(&checkAnimator);
}

// ---------------------------------------------------------------------------------------------
// Animator: binding, parameters and queries

void Animator::onCreate() {
    // Taken at creation and not in onEnabled, so an animator that is disabled and enabled again
    // returns to its old place in the update order.
    sequence_ = runtime().animation().nextSequence();
    bind();
}

void Animator::onEnabled() {
    runtime().animation().add(*this);
}

void Animator::onDisabled() {
    runtime().animation().remove(*this);
}

// Passing the data that is already bound leaves the running states alone, since bind() compares
// the pointers. Different data starts again from the default states and default parameter values.
void Animator::setController(std::shared_ptr<const AnimatorController> data) {
    controller.data = std::move(data);
    controller.source = nullptr;
    bind();
}

// Brings the run state in line with controller.data and returns at once when it already is.
// Queries and setters call it too, so they work before onCreate and after the controller field was
// replaced directly. The count tells "never bound" from "bound to no controller", and lets fire()
// and applyTracks() notice a rebinding done by code they called.
void Animator::bind() const {
    if (bindCount_ > 0 && bound_ == controller.data) return;
    bound_ = controller.data;
    ++bindCount_;
    values_.clear();
    layers_.clear();
    targets_.clear();
    if (!bound_) return;
    for (const AnimatorParameter& p : bound_->parameters)
        values_.push_back(p.defaultValue);
    layers_.resize(bound_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
        enter(layers_[i], bound_->layers[i].defaultState);
    // The entries start out empty; trackTarget() looks each object up when a track first needs it.
    targets_.resize(bound_->trackTargets.size());
}

void Animator::logLine(std::string_view what) const {
    log().write("Animator on " + object().path() + ": " + std::string(what));
}

int Animator::parameterIndex(std::string_view name) const {
    const AnimatorController* c = data();
    return c ? c->parameterIndex(name) : -1;
}

// Returns an index that is valid for values_, or -1 after logging the reason; the callers then
// skip the write or return false or 0. `use` is the middle of the message, as in: parameter "x" is
// a float, not set as a bool.
int Animator::lookup(std::string_view name, AnimatorParameterType type, const char* use) const {
    bind();
    int index = parameterIndex(name);
    if (index < 0) {
        logLine("parameter " + inQuotes(name) + " does not exist");
        return -1;
    }
    AnimatorParameterType actual = bound_->parameters[static_cast<std::size_t>(index)].type;
    if (actual != type) {
        logLine("parameter " + inQuotes(name) + " is a " + typeName(actual) + ", " + use + " " +
                typeName(type));
        return -1;
    }
    return index;
}

// The counterpart of lookup() for callers that hold an index. Binding comes first because the
// index is judged against the current controller; with no controller values_ is empty, so any
// index is refused before bound_ is dereferenced.
bool Animator::checkIndex(int index, AnimatorParameterType type, const char* use) const {
    bind();
    if (index < 0 || index >= static_cast<int>(values_.size())) {
        logLine("parameter index " + std::to_string(index) + " does not exist");
        return false;
    }
    const AnimatorParameter& p = bound_->parameters[static_cast<std::size_t>(index)];
    if (p.type != type) {
        logLine("parameter " + inQuotes(p.name) + " is a " + typeName(p.type) + ", " + use + " " +
                typeName(type));
        return false;
    }
    return true;
}

// Booleans share the float array with the numbers, stored as 1 or 0.
void Animator::setBool(std::string_view name, bool value) {
    int index = lookup(name, AnimatorParameterType::boolean, "not set as a");
    if (index >= 0) values_[static_cast<std::size_t>(index)] = value ? 1.0f : 0.0f;
}

void Animator::setFloat(std::string_view name, float value) {
    int index = lookup(name, AnimatorParameterType::number, "not set as a");
    // Goes through the index overload so that its test for finite values applies here as well.
    if (index >= 0) setFloat(index, value);
}

bool Animator::getBool(std::string_view name) const {
    int index = lookup(name, AnimatorParameterType::boolean, "not read as a");
    return index >= 0 && values_[static_cast<std::size_t>(index)] != 0.0f;
}

float Animator::getFloat(std::string_view name) const {
    int index = lookup(name, AnimatorParameterType::number, "not read as a");
    return index >= 0 ? values_[static_cast<std::size_t>(index)] : 0.0f;
}

void Animator::setBool(int index, bool value) {
    if (checkIndex(index, AnimatorParameterType::boolean, "not set as a"))
        values_[static_cast<std::size_t>(index)] = value ? 1.0f : 0.0f;
}

void Animator::setFloat(int index, float value) {
    if (!checkIndex(index, AnimatorParameterType::number, "not set as a")) return;
    // The old value is kept. A NaN or an infinity would otherwise reach the transition conditions
    // and the clip speed.
    if (!std::isfinite(value)) {
        logLine("parameter " + inQuotes(bound_->parameters[static_cast<std::size_t>(index)].name) +
                " cannot be set to a value that is not finite");
        return;
    }
    values_[static_cast<std::size_t>(index)] = value;
}

bool Animator::getBool(int index) const {
    return checkIndex(index, AnimatorParameterType::boolean, "not read as a") &&
           values_[static_cast<std::size_t>(index)] != 0.0f;
}

float Animator::getFloat(int index) const {
    return checkIndex(index, AnimatorParameterType::number, "not read as a")
               ? values_[static_cast<std::size_t>(index)]
               : 0.0f;
}

// Also binds, so after a true result the caller may use bound_ and layers_ with this index
// directly.
bool Animator::checkLayer(int layer) const {
    bind();
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    logLine("layer " + std::to_string(layer) + " does not exist");
    return false;
}

int Animator::layerCount() const {
    bind();
    return static_cast<int>(layers_.size());
}

// Enters the state without looking at transitions; naming the current state restarts it from 0.
// When a receiver calls this during an update, the new generation set by enter() makes fire() drop
// the rest of the old clip's events.
void Animator::play(std::string_view state, int layer) {
    if (!checkLayer(layer)) return;
    int index = bound_->stateIndex(layer, state);
    if (index < 0) {
        logLine("state " + inQuotes(state) + " does not exist in layer " + std::to_string(layer));
        return;
    }
    enter(layers_[static_cast<std::size_t>(layer)], index);
}

std::string_view Animator::currentStateName(int layer) const {
    if (!checkLayer(layer)) return {};
    const auto l = static_cast<std::size_t>(layer);
    return bound_->layers[l].states[static_cast<std::size_t>(layers_[l].state)].name;
}

// Whole cycles plus the fraction of the current one: 2 loops and a position of 0.5 s in a 2 s clip
// give 2.25. A clip without length counts as finished.
float Animator::normalizedTime(int layer) const {
    if (!checkLayer(layer)) return 0.0f;
    const auto l = static_cast<std::size_t>(layer);
    const LayerRun& run = layers_[l];
    float length = bound_->layers[l].states[static_cast<std::size_t>(run.state)].clip.length;
    if (length <= 0.0f) return 1.0f;
    return static_cast<float>(run.loops + run.position / static_cast<double>(length));
}

// ---------------------------------------------------------------------------------------------
// Animator: the update

void Animator::enter(LayerRun& run, int state) const {
    run.state = state;
    run.position = 0.0;
    run.fired = 0.0;
    run.loops = 0.0;
    run.travel = 0.0;
    // The events at time 0 are left to the next update. enter() also runs from const queries
    // through bind(), where calling receivers would be out of place.
    run.entryPending = true;
    // Marks the entry as new even if the state is the same as before, which a comparison of state
    // indices would miss.
    ++run.generation;
}

// The exit time, if used, and all conditions must be met; a transition with neither holds at once.
// The exit time counts clip lengths since entry: 1.5 on a looping 2 s clip means 3 s of clip time.
// A clip that does not loop stops at 1.
bool Animator::holds(const AnimatorTransition& t, const LayerRun& run,
                     const AnimatorState& s) const {
    if (t.hasExitTime) {
        double length = s.clip.length;
        double normalized = length > 0.0 ? run.loops + run.position / length : 1.0;
        if (normalized < static_cast<double>(t.exitTime)) return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        float v = values_[static_cast<std::size_t>(c.parameter)];
        switch (c.kind) {
            case AnimatorConditionKind::isTrue:
                if (v == 0.0f) return false;
                break;
            case AnimatorConditionKind::isFalse:
                if (v != 0.0f) return false;
                break;
            case AnimatorConditionKind::greater:
                // A value equal to the threshold satisfies neither greater nor less.
                if (!(v > c.threshold)) return false;
                break;
            case AnimatorConditionKind::less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Any-state transitions are tried first, in list order, and win over the state's own. Those that
// lead to the current state are passed over, since a condition that stays true would restart the
// state on each update. A state's own transition may lead back to itself. -1 means stay.
int Animator::pickTransition(const AnimatorLayer& layer, const LayerRun& run) const {
    const AnimatorState& s = layer.states[static_cast<std::size_t>(run.state)];
    for (const AnimatorTransition& t : layer.anyState) {
        if (t.target != run.state && holds(t, run, s)) return t.target;
    }
    for (const AnimatorTransition& t : s.transitions) {
        if (holds(t, run, s)) return t.target;
    }
    return -1;
}

void Animator::advance(float deltaTime) {
    if (!isActiveAndEnabled()) return;
    bind();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        Flow flow = advanceLayer(i, static_cast<double>(deltaTime));
        // stopLayer ends just that layer and the loop goes on. After `gone` not even layers_ may
        // be read, so the return has to come before the loop condition.
        if (flow == Flow::gone || flow == Flow::stopAnimator) return;
    }
}

Animator::Flow Animator::advanceLayer(std::size_t l, double deltaTime) {
    const AnimatorLayer& layer = bound_->layers[l];
    LayerRun& run = layers_[l];
    // At most one transition is taken per update, and the state entered gets the whole of
    // deltaTime.
    if (int next = pickTransition(layer, run); next >= 0) enter(run, next);
    const AnimatorState& s = layer.states[static_cast<std::size_t>(run.state)];
    if (run.entryPending) {
        // Cleared before the events fire, because a receiver that calls play() sets it again for
        // the state it enters.
        run.entryPending = false;
        for (const AnimationEvent& e : s.clip.events) {
            // Events are sorted by time, so the first one after 0 ends the search. move() leaves
            // out events at the starting `fired` value of 0, so these do not fire twice.
            if (e.time > 0.0f) break;
            if (Flow f = fire(e, l); f != Flow::proceed) return f;
        }
    }
    double speed = static_cast<double>(s.speed);
    // The parameter scales the state's own speed: a negative product plays the clip backwards, and
    // 0 holds the position while the tracks are still applied.
    if (s.speedParameter >= 0) speed *= static_cast<double>(values_[s.speedParameter]);
    double delta = deltaTime * speed;
    // An overflowing product counts as no movement, so the position stays finite.
    if (!std::isfinite(delta)) delta = 0.0;
    if (Flow f = move(l, s.clip, delta); f != Flow::proceed) return f;
    if (s.clip.tracks.empty()) return Flow::proceed;
    return applyTracks(s.clip, layers_[l].position);
}

// Moves the layer by delta and fires the events it passes. `position` is where the clip is,
// `fired` is how far events have been delivered; the next call continues from `fired`, so an event
// between the two is not lost. Events must be sorted by time, and a looping clip needs a length
// above 0 because cycles are found by division.
Animator::Flow Animator::move(std::size_t l, const AnimationClip& clip, double delta) {
    if (delta == 0.0) return Flow::proceed;
    LayerRun& run = layers_[l];
    const std::vector<AnimationEvent>& events = clip.events;
    const double length = clip.length;
    const double to = run.position + delta;
    run.travel += std::abs(delta);
    // Events are delivered up to a little short of the new position. The distance grows with the
    // travel since entry, as rounding errors add up with each step.
    const double margin = kEventMargin + run.travel * kEventMarginPerSecond;

    if (!clip.loop) {
        run.position = std::clamp(to, 0.0, length);
        if (delta > 0.0) {
            // Events in (fired, hi]; reaching the end fires the ones at the end.
            const double lo = run.fired;
            // The end is exempt from the margin because the position stops there and could never
            // pass it. In a 2 s clip a move to 2.1 gives hi = 2, so an event at 2 fires; the next
            // move starts with lo = 2 and skips it.
            const double hi = to >= length ? length : std::max(lo, to - margin);
            run.fired = hi;
            for (const AnimationEvent& e : events) {
                const double t = e.time;
                if (t <= lo) continue;
                if (t > hi) break;
                // Noted before the call: if the receiver disables the animator, the later events
                // of this step still lie ahead of `fired` and come with the next forward move.
                layers_[l].fired = t;
                if (Flow f = fire(e, l); f != Flow::proceed) return f;
            }
            layers_[l].fired = hi;
        } else {
            // Events in [lo, fired), latest first; reaching the start fires the ones at 0.
            const double hi = run.fired;
            const double lo = to <= 0.0 ? 0.0 : std::min(hi, to + margin);
            run.fired = lo;
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                const double t = it->time;
                // An event exactly at `fired` belongs to the forward range, so turning round at
                // that point does not repeat it.
                if (t >= hi) continue;
                if (t < lo) break;
                layers_[l].fired = t;
                if (Flow f = fire(*it, l); f != Flow::proceed) return f;
            }
            layers_[l].fired = lo;
        }
        return Flow::proceed;
    }

    // Looping: event times repeat every cycle; the run is moved into the new cycle first, so
    // that it is consistent whenever a receiver stops this update.
    if (delta > 0.0) {
        const double lo = run.fired;
        const double hi = std::max(lo, to - margin);
        // Counts the cycle ends passed. With a length of 2, a move to 4.5 gives 2 wraps and
        // position 0.5; a move to exactly 4 gives 1 wrap and position 2, so a cycle's end still
        // belongs to that cycle.
        const double wraps = to > length ? std::ceil(to / length) - 1.0 : 0.0;
        const double shift = wraps * length;
        run.position = std::clamp(to - shift, 0.0, length);
        // May be negative just after a wrap: in a 2 s clip, a move to 2.01 with a margin of 0.02
        // gives position 0.01 and fired -0.01, so the tail of the old cycle is still to be
        // delivered.
        run.fired = hi - shift;
        run.loops += wraps;
        if (events.empty()) return Flow::proceed;
        auto last = static_cast<std::int64_t>(std::floor(hi / length));
        // Starts one cycle early so that rounding in the division does not lose an event; the t <=
        // lo test drops those already delivered.
        auto first = static_cast<std::int64_t>(std::floor(lo / length)) - 1;
        if (last - first > kMaxCyclesPerUpdate) {
            logLine("more than " + std::to_string(kMaxCyclesPerUpdate) +
                    " clip cycles in one update; the events of the earlier ones are skipped");
            first = last - kMaxCyclesPerUpdate;
        }
        for (std::int64_t k = first; k <= last; ++k) {
            const double base = static_cast<double>(k) * length;
            for (const AnimationEvent& e : events) {
                const double t = base + e.time;
                if (t <= lo) continue;
                if (t > hi) break;
                // t counts from the cycle in which the step began; taking off the shift puts it in
                // the cycle that `position` now uses.
                layers_[l].fired = t - shift;
                if (Flow f = fire(e, l); f != Flow::proceed) return f;
            }
        }
        layers_[l].fired = hi - shift;
    } else {
        const double hi = run.fired;
        const double lo = std::min(hi, to + margin);
        // Going backwards, a move to -0.5 in a 2 s clip gives 1 wrap, position 1.5 and one loop
        // less. Reaching exactly 0 does not wrap.
        const double wraps = to < 0.0 ? std::ceil(-to / length) : 0.0;
        const double shift = wraps * length;
        run.position = std::clamp(to + shift, 0.0, length);
        run.fired = lo + shift;
        run.loops -= wraps;
        if (events.empty()) return Flow::proceed;
        auto first = static_cast<std::int64_t>(std::floor(hi / length));
        // The extra cycle is needed for events at the clip's end, which coincide with the start of
        // the next cycle: with a length of 2, cycle -1 places such an event at 0, inside a range
        // that begins at lo = 0.
        auto last = static_cast<std::int64_t>(std::floor(lo / length)) - 1;
        if (first - last > kMaxCyclesPerUpdate) {
            logLine("more than " + std::to_string(kMaxCyclesPerUpdate) +
                    " clip cycles in one update; the events of the earlier ones are skipped");
            last = first - kMaxCyclesPerUpdate;
        }
        for (std::int64_t k = first; k >= last; --k) {
            const double base = static_cast<double>(k) * length;
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                const double t = base + it->time;
                if (t >= hi) continue;
                if (t < lo) break;
                layers_[l].fired = t + shift;
                if (Flow f = fire(*it, l); f != Flow::proceed) return f;
            }
        }
        layers_[l].fired = lo + shift;
    }
    return Flow::proceed;
}

// Invokes the operation named by the event on each enabled component of this object that has it,
// in component order. After each call it checks what the receiver did to this animator and returns
// the matching Flow. Such an operation takes no argument or one float, since args has a single
// slot.
Animator::Flow Animator::fire(const AnimationEvent& e, std::size_t l) {
    // Taken before any receiver runs, to be compared after each call.
    const std::uint32_t bindAt = bindCount_;
    const std::uint32_t generation = layers_[l].generation;
    const Ref<Animator> self(this);
    Object& obj = object();
    const Registry& registry = runtime().registry();
    const float args[1] = {e.argument};
    bool received = false;
    // By index: a receiver may add components to the object.
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
        Component& c = *obj.components()[i];
        if (!c.alive() || !c.isActiveAndEnabled()) continue;
        const TypeInfo* type = registry.find(std::type_index(typeid(c)));
        const OpBase* op = type ? type->op(e.call) : nullptr;
        if (!op) continue;
        received = true;
        op->invoke(c, std::span<const float>(args, static_cast<std::size_t>(op->arity())));
        // Nothing of this animator may be touched once it is gone.
        if (!self) return Flow::gone;
        // The pointer comparison catches a controller field replaced directly, which has not moved
        // bindCount_ yet. The event itself belongs to the bound data, so the return also keeps `e`
        // from being read after that data may have been released.
        if (!isActiveAndEnabled() || bindCount_ != bindAt || bound_ != controller.data)
            return Flow::stopAnimator;
        // A receiver entered another state, so the remaining events belong to a clip that is no
        // longer playing. The other layers are not affected.
        if (layers_[l].generation != generation) return Flow::stopLayer;
    }
    if (!received) {
        log().write("AnimationEvent " + inQuotes(e.call) + " has no receiver on " + obj.path());
    }
    return Flow::proceed;
}

// Looks the path up once per binding and remembers the result, even a failed one, so a missing
// target is logged once and its tracks are then skipped. The handle turns null if the object is
// destroyed later.
Object* Animator::trackTarget(int index) {
    TrackTarget& t = targets_[static_cast<std::size_t>(index)];
    if (!t.resolved) {
        t.resolved = true;
        const std::string& path = bound_->trackTargets[static_cast<std::size_t>(index)];
        Object* o = &object();
        // Walks down one child per path part: "a/b" finds "a" under this object, then "b" under
        // that. The <= lets the last part, which has no slash after it, end the loop.
        for (std::size_t start = 0; o && start <= path.size();) {
            std::size_t slash = std::min(path.find('/', start), path.size());
            o = o->findChild(std::string_view(path).substr(start, slash - start));
            start = slash + 1;
        }
        if (!o) logLine("track target " + inQuotes(path) + " does not exist");
        t.object = o;
    }
    return t.object.get();
}

Animator::Flow Animator::applyTracks(const AnimationClip& clip, double time) {
    const auto t = static_cast<float>(time);
    for (const PropertyTrack& track : clip.tracks) {
        Object* target = trackTarget(track.target);
        if (!target) continue;
        Transform& tf = target->transform();
        switch (track.property) {
            case TrackProperty::active: {
                const bool on = sampleStep(track.keys, t);
                // Activation is switched on a change alone, so the hooks do not run on each
                // update.
                if (target->activeSelf() == on) break;
                // The child's hooks run now and may reach back to this animator.
                const Ref<Animator> self(this);
                const std::uint32_t bindAt = bindCount_;
                target->setActive(on);
                if (!self) return Flow::gone;
                // After a rebinding the clip and its tracks may no longer exist, so the loop must
                // not go on to the next track.
                if (bindCount_ != bindAt || !isActiveAndEnabled()) return Flow::stopAnimator;
                break;
            }
            case TrackProperty::position:
                tf.setLocalPosition(sample(track.keys, t));
                break;
            case TrackProperty::rotation:
                tf.setLocalEulerAngles(sample(track.keys, t));
                break;
            case TrackProperty::scale:
                tf.setLocalScale(sample(track.keys, t));
                break;
        }
    }
    return Flow::proceed;
}

// ---------------------------------------------------------------------------------------------
// AnimationSystem

AnimationSystem::AnimationSystem() {
    // Room for a level's state machines, so that switching one on in play does not allocate.
    entries_.reserve(256);
    pending_.reserve(32);
}
AnimationSystem::~AnimationSystem() = default;

// During an update the animator waits in pending_, because an insertion would shift entries under
// the index loop and one could be advanced twice. It is first advanced in the next update.
void AnimationSystem::add(Animator& animator) {
    const std::uint64_t seq = animator.sequence();
    if (updating_) {
        pending_.push_back(Entry{seq, &animator});
        return;
    }
    insertSorted(Entry{seq, &animator});
}

// Keeps entries_ sorted by sequence, which remove() relies on for its binary search. upper_bound
// lands behind an equal sequence, so an animator that is already listed sits just before that
// place and is not added again.
void AnimationSystem::insertSorted(Entry entry) {
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.sequence,
                               [](std::uint64_t s, const Entry& e) { return s < e.sequence; });
    if (at != entries_.begin() && (at - 1)->animator == entry.animator) return;
    entries_.insert(at, entry);
}

void AnimationSystem::remove(Animator& animator) {
    // An animator can be enabled and disabled again within one update, and is then found in
    // pending_.
    std::erase_if(pending_, [&](const Entry& e) { return e.animator == &animator; });
    auto at = std::lower_bound(entries_.begin(), entries_.end(), animator.sequence(),
                               [](const Entry& e, std::uint64_t s) { return e.sequence < s; });
    if (at == entries_.end() || at->animator != &animator) return;
    if (updating_) {
        // Emptied, not erased, so the index loop in update() neither skips nor repeats a
        // neighbour. The entry keeps its sequence, so the list stays sorted for further searches.
        at->animator = nullptr;
        holes_ = true;
    } else {
        entries_.erase(at);
    }
}

void AnimationSystem::update(float deltaTime) {
    updating_ = true;
    // By index: receivers of events enable, disable and destroy animators, or clear the list.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // An empty entry was disabled earlier in this same update.
        if (Animator* a = entries_[i].animator) a->advance(deltaTime);
    }
    updating_ = false;
    if (holes_) {
        std::erase_if(entries_, [](const Entry& e) { return e.animator == nullptr; });
        holes_ = false;
    }
    // Inserted after the loop has ended, when moving entries no longer matters.
    for (const Entry& e : pending_)
        insertSorted(e);
    pending_.clear();
}

// May run from a receiver during an update: the loop there then ends because the list is empty.
// updating_ is left alone, as update() resets it itself.
void AnimationSystem::clear() {
    entries_.clear();
    pending_.clear();
    holes_ = false;
}

// Waiting animators count as enabled and emptied entries do not, so the number is also right in
// the middle of an update.
std::size_t AnimationSystem::enabledCount() const {
    return pending_.size() +
           static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return e.animator; }));
}

}  // namespace sawline
