/*
 * Animates object transforms and float setters over time, using a pool of records. A creator
 * checks its arguments, takes a record from the free list and returns a handle made of index and
 * generation. update() takes each record through its delay, reads the start value with begin() and
 * writes eased values with apply() until the last cycle is done. User callbacks may create or end
 * tweens in the middle of all this, so ending a tween only marks its record, and sweep() returns
 * it to the pool once busy_ is back at zero.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "platform/handle.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/runtime.h"

namespace sawline {

namespace {

// Ends the free list; also means that no free record is left.
constexpr std::uint32_t kNone = 0xffffffffu;
constexpr std::uint32_t kChunk = 64;  // records per pool chunk; chunks never move
constexpr std::uint32_t kWarmChunks = 4;
// Frame times are floats summed in double; a cycle that is this close to its end counts as
// done, so a 0.2 s tween at 50 fps still ends at its 10th update.
constexpr double kTimeEpsilon = 1e-5;

// Waiting and Running records are live. Ended ones still sit in active_ until sweep() turns them
// Free and links them into the free list.
enum class Phase : std::uint8_t { Free, Waiting, Running, Ended };

// Stands in for a rotation given with non-finite angles, so the creator rejects it.
constexpr Quat kNotAQuat{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.w) && finite(Vec3{q.x, q.y, q.z});
}

// Exactly `from` at 0 and `to` at 1, the shortest way between.
Quat orientationAt(Quat from, Quat to, float eased) {
    if (eased == 0.0f) return from;
    if (eased == 1.0f) return to;
    return slerp(from, to, eased);
}

// Offset of a punch, in units of the punch vector: `vibrato` full waves under a linearly
// decaying envelope, the far side scaled by `elasticity`; exactly 0 at both ends.
float punchOffset(float eased, int vibrato, float elasticity) {
    // Outside 0..1 the envelope (1 - e) would turn negative or exceed one.
    const float e = std::clamp(eased, 0.0f, 1.0f);
    // With vibrato 10, e = 0.025 is a wave crest: 1 * 0.975 = 0.975. The trough at e = 0.075 with
    // elasticity 0.5 gives -0.5 * 0.925 = -0.4625.
    float wave = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(vibrato) * e);
    if (wave < 0.0f) wave *= elasticity;
    return (1.0f - e) * wave;
}

// Builds the start of a log line. Callers pass null for a destroyed target, because its path is
// read here.
std::string where(std::string_view what, const Object* target) {
    std::string s = "tween ";
    s += what;
    if (target) s += " on " + target->path();
    return s;
}

}  // namespace

// Decides which start and end fields of a record are used and which transform property is written.
enum class TweenSystem::Kind : std::uint8_t {
    MoveAxis,
    Move,
    LocalMove,
    Rotate,
    LocalRotate,
    RotateAdd,
    Scale,
    ScaleX,
    Punch,
    Float,
};

// One pooled tween. The index stays fixed, while the generation changes at each end and outlives
// reuse, which is how old handles are told from new ones.
struct TweenSystem::Record {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = kNone;
    Phase phase = Phase::Free;
    Kind kind = Kind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    bool hasTarget = false;
    int axis = 0;   // MoveAxis: 0, 1, 2 for x, y, z
    int loops = 1;  // cycles in all, -1 endless
    int cyclesDone = 0;
    int vibrato = 10;      // Punch
    float elasticity = 1;  // Punch
    float duration = 0;
    float delay = 0;
    double waited = 0;     // time spent in the delay
    double cycleTime = 0;  // time into the current cycle
    Ref<Object> target;
    // Start and end values; which ones a kind uses is set out in begin() and apply().
    float fromF = 0;
    float toF = 0;
    Vec3 fromV{0.0f};
    Vec3 toV{0.0f};
    Quat fromQ = identityQuat();
    Quat toQ = identityQuat();
    Quat applied = identityQuat();  // RotateAdd: the share of the delta applied so far
    InplaceFunction<void(float)> setter;
    InplaceFunction<void()> completeCallback;
    InplaceFunction<void()> stepCallback;

    // A tween still in its delay counts as running, so it can be edited, killed and rewound.
    bool running() const { return phase == Phase::Waiting || phase == Phase::Running; }
    // Eased position a completed tween ends on: the far end, or the start after an even
    // number of yoyo cycles.
    float finalShare() const {
        // A yoyo with 2 loops goes out and back and ends at 0; with 3 it ends at 1. An endless one
        // that is completed by hand goes to the far end.
        return loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0 ? 0.0f : 1.0f;
    }
};

// ---- Tween handle ----

Tween Tween::setEase(Ease ease) const {
    // A handle without a system is skipped silently; one whose tween has ended is logged by
    // editable().
    if (auto* r = system_ ? system_->editable(*this, "setEase") : nullptr) r->ease = ease;
    return *this;
}

Tween Tween::setDelay(float seconds) const {
    auto* r = system_ ? system_->editable(*this, "setDelay") : nullptr;
    if (!r) return *this;
    // Once running, the tween has used up its delay and read its start value, so a new delay would
    // have no effect.
    if (r->phase != Phase::Waiting) {
        system_->misuse("tween setDelay: the tween has already started, delay ignored");
    } else if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        system_->misuse("tween setDelay: delay " + numberText(seconds) + " is not a time, using 0");
        r->delay = 0.0f;
    } else {
        r->delay = seconds;
    }
    return *this;
}

Tween Tween::onComplete(InplaceFunction<void()> callback) const {
    if (auto* r = system_ ? system_->editable(*this, "onComplete") : nullptr) {
        r->completeCallback = std::move(callback);
    }
    return *this;
}

Tween Tween::onStepComplete(InplaceFunction<void()> callback) const {
    if (auto* r = system_ ? system_->editable(*this, "onStepComplete") : nullptr) {
        r->stepCallback = std::move(callback);
    }
    return *this;
}

Tween Tween::setLoops(int count, LoopType type) const {
    auto* r = system_ ? system_->editable(*this, "setLoops") : nullptr;
    if (!r) return *this;
    if (count < -1) {
        system_->misuse("tween setLoops: loop count " + intText(count) +
                        " is not valid (-1 is endless), using 1");
        count = 1;
    }
    // A count of 0 plays once, like 1; -1 passes through as endless.
    r->loops = count == 0 ? 1 : count;
    r->loopType = type;
    return *this;
}

Tween Tween::setRealTime(bool realTime) const {
    if (auto* r = system_ ? system_->editable(*this, "setRealTime") : nullptr) {
        r->realTime = realTime;
    }
    return *this;
}

void Tween::kill(bool complete) const {
    // Killing a tween that has already ended is silent, unlike changing its settings.
    if (auto* r = system_ ? system_->live(*this) : nullptr) system_->end(*r, complete);
}

bool Tween::isActive() const {
    return system_ && system_->live(*this);
}

float Tween::elapsed() const {
    const auto* r = system_ ? system_->live(*this) : nullptr;
    if (!r || r->phase != Phase::Running) return 0.0f;
    // Leaves out the delay. Two finished cycles of 0.5 s and 0.2 s into the third give 1.2.
    return static_cast<float>(r->cyclesDone * static_cast<double>(r->duration) + r->cycleTime);
}

// ---- Pool ----

TweenSystem::TweenSystem(Runtime& runtime) : runtime_(runtime), freeHead_(kNone) {
    // Records for the tweens a level runs at once, made now rather than in play.
    chunks_.reserve(16);
    // Room for the 4 * 64 = 256 records made below, so listing that many tweens does not
    // reallocate.
    active_.reserve(kWarmChunks * kChunk);
    for (std::uint32_t i = 0; i < kWarmChunks; ++i)
        grow();
}

// Grows by one chunk; with the vectors' own growth, the only allocations the pool makes.
void TweenSystem::grow() {
    const auto first = static_cast<std::uint32_t>(capacity());
    // chunks_ may move its pointers when it grows, but the records stay put. A Record& held across
    // a callback that makes new tweens therefore remains valid.
    chunks_.push_back(std::make_unique<Record[]>(kChunk));
    // Counting down pushes the highest index first, so the free list hands out the lowest index of
    // the chunk first.
    for (std::uint32_t i = kChunk; i-- > 0;) {
        Record& fresh = chunks_.back()[i];
        fresh.index = first + i;
        fresh.nextFree = freeHead_;
        freeHead_ = first + i;
    }
}

TweenSystem::~TweenSystem() = default;

std::size_t TweenSystem::capacity() const {
    return chunks_.size() * kChunk;
}

TweenSystem::Record& TweenSystem::at(std::uint32_t index) const {
    // Index 130 is slot 2 of chunk 2.
    return chunks_[index / kChunk][index % kChunk];
}

TweenSystem::Record* TweenSystem::live(const Tween& handle) const {
    if (handle.system_ != this || handle.index_ >= capacity()) return nullptr;
    Record& r = at(handle.index_);
    // markEnded() changes the generation, so a handle to an ended tween stops matching even after
    // its record has been reused.
    return r.generation == handle.generation_ && r.running() ? &r : nullptr;
}

TweenSystem::Record* TweenSystem::editable(const Tween& handle, std::string_view setting) {
    Record* r = live(handle);
    if (!r) misuse(where(setting, nullptr) + ": the tween has already ended, ignored");
    return r;
}

void TweenSystem::misuse(std::string_view line) {
    runtime_.log().write(line);
}

// The shared first step of the creators. Returns null, after logging, when the target or a value
// is unusable, and the creator then returns an empty handle. A bad duration is only corrected. The
// record comes back Waiting with default settings, and the creator still has to fill in the end
// values for its kind.
TweenSystem::Record* TweenSystem::create(Kind kind, Object* target, float duration,
                                         bool finiteValues, std::string_view what) {
    if (target && !target->alive()) {
        misuse(where(what, nullptr) + ": the target object has been destroyed, no tween made");
        return nullptr;
    }
    if (target && target->isTemplate()) {
        misuse(where(what, target) + ": templates are not tweened, no tween made");
        return nullptr;
    }
    if (!finiteValues) {
        misuse(where(what, target) + ": a value is not a finite number, no tween made");
        return nullptr;
    }
    // The negated comparison also catches NaN, which fails every ordering test. Zero is allowed
    // and makes an instant tween.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        misuse(where(what, target) + ": duration " + numberText(duration) +
               " is not a time, using 0");
        duration = 0.0f;
    }

    if (freeHead_ == kNone) grow();
    Record& r = at(freeHead_);
    freeHead_ = r.nextFree;
    // The reset below wipes the whole record. Index and generation are carried across it; with a
    // restarted generation, old handles could match the new tween.
    const std::uint32_t index = r.index;
    const std::uint32_t generation = r.generation;
    r = Record{};
    r.index = index;
    r.generation = generation;
    r.phase = Phase::Waiting;
    r.kind = kind;
    r.duration = duration;
    r.hasTarget = target != nullptr;
    r.target = target;
    // active_ keeps creation order and update() follows it, so of two moves on one object the
    // later one has the last word in a frame.
    active_.push_back(index);
    ++live_;
    return &r;
}

// Cuts off every handle at once but leaves the callbacks in the record, because complete() and
// end() call them afterwards.
void TweenSystem::markEnded(Record& r) {
    r.phase = Phase::Ended;
    // Skips 0 when the 32-bit counter wraps; records start at generation 1.
    if (++r.generation == 0) r.generation = 1;
    --live_;
}

void TweenSystem::sweep() {
    // Someone up the call stack may be walking active_ or running a callback stored in a record.
    // Sweeping now would shift the entries or destroy that callback while it runs.
    if (busy_ > 0) return;
    // Freeing a callback runs its captures' destructors, which may make new tweens: those are
    // appended past `count` and kept.
    const std::size_t count = active_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = active_[i];
        Record& r = at(index);
        if (r.phase != Phase::Ended) {
            // Compacts in place and keeps the order: [5, 8, 9] with 8 ended becomes [5, 9].
            active_[kept++] = index;
            continue;
        }
        r.phase = Phase::Free;
        r.target = nullptr;
        r.setter.reset();
        r.completeCallback.reset();
        r.stepCallback.reset();
        // Linked in last, so a tween made by one of the destructors above cannot be given this
        // record while it is still being emptied.
        r.nextFree = freeHead_;
        freeHead_ = index;
    }
    // Tweens added during the loop move down behind the kept ones, so the resize cuts off only
    // leftover slots.
    for (std::size_t i = count; i < active_.size(); ++i)
        active_[kept++] = active_[i];
    active_.resize(kept);
}

void TweenSystem::clear() {
    // Nothing is applied and no callback runs here, so active_ cannot change under the loop. When
    // called from inside a callback, the sweep returns at once and the records wait for a later
    // one.
    for (std::uint32_t index : active_) {
        Record& r = at(index);
        if (r.running()) markEnded(r);
    }
    sweep();
}

// ---- Creators ----

Tween TweenSystem::handleOf(const Record& r) {
    return Tween(this, r.index, r.generation);
}

// Stores only the end coordinate. The start is read in begin(), so whatever moves the object
// during the delay is taken into account.
Tween TweenSystem::moveAxis(Object& target, int axis, float to, float duration,
                            std::string_view what) {
    Record* r = create(Kind::MoveAxis, &target, duration, std::isfinite(to), what);
    if (!r) return {};
    r->axis = axis;
    r->toF = to;
    return handleOf(*r);
}

Tween TweenSystem::moveX(Object& target, float to, float duration) {
    return moveAxis(target, 0, to, duration, "moveX");
}

Tween TweenSystem::moveY(Object& target, float to, float duration) {
    return moveAxis(target, 1, to, duration, "moveY");
}

Tween TweenSystem::moveZ(Object& target, float to, float duration) {
    return moveAxis(target, 2, to, duration, "moveZ");
}

Tween TweenSystem::vectorTween(Kind kind, Object& target, Vec3 to, float duration,
                               std::string_view what) {
    Record* r = create(kind, &target, duration, finite(to), what);
    if (!r) return {};
    r->toV = to;
    return handleOf(*r);
}

Tween TweenSystem::rotationTween(Kind kind, Object& target, Quat to, float duration,
                                 std::string_view what) {
    // A zero quaternion is no rotation at all: rejected like a non-finite one.
    Record* r = create(kind, &target, duration, finite(to) && glm::length(to) > 1e-6f, what);
    if (!r) return {};
    // Comes after the length check in create()'s arguments, since a zero quaternion cannot be
    // normalised.
    r->toQ = glm::normalize(to);
    return handleOf(*r);
}

Tween TweenSystem::move(Object& target, Vec3 to, float duration) {
    return vectorTween(Kind::Move, target, to, duration, "move");
}

Tween TweenSystem::localMove(Object& target, Vec3 to, float duration) {
    return vectorTween(Kind::LocalMove, target, to, duration, "localMove");
}

Tween TweenSystem::rotate(Object& target, Vec3 eulerDegrees, float duration) {
    return rotationTween(Kind::Rotate, target,
                         finite(eulerDegrees) ? fromEuler(eulerDegrees) : kNotAQuat, duration,
                         "rotate");
}

Tween TweenSystem::rotate(Object& target, Quat to, float duration) {
    return rotationTween(Kind::Rotate, target, to, duration, "rotate");
}

Tween TweenSystem::localRotate(Object& target, Vec3 eulerDegrees, float duration) {
    return rotationTween(Kind::LocalRotate, target,
                         finite(eulerDegrees) ? fromEuler(eulerDegrees) : kNotAQuat, duration,
                         "localRotate");
}

Tween TweenSystem::localRotate(Object& target, Quat to, float duration) {
    return rotationTween(Kind::LocalRotate, target, to, duration, "localRotate");
}

Tween TweenSystem::rotateLocalAxisAdd(Object& target, Vec3 eulerDelta, float duration) {
    // The Euler delta itself is stored, not a target orientation, so (0, 720, 0) makes two full
    // turns where an orientation would show none.
    return vectorTween(Kind::RotateAdd, target, eulerDelta, duration, "rotateLocalAxisAdd");
}

Tween TweenSystem::scale(Object& target, Vec3 to, float duration) {
    return vectorTween(Kind::Scale, target, to, duration, "scale");
}

Tween TweenSystem::scale(Object& target, float to, float duration) {
    return vectorTween(Kind::Scale, target, Vec3{to}, duration, "scale");
}

Tween TweenSystem::scaleX(Object& target, float to, float duration) {
    Record* r = create(Kind::ScaleX, &target, duration, std::isfinite(to), "scaleX");
    if (!r) return {};
    r->toF = to;
    return handleOf(*r);
}

Tween TweenSystem::punchScale(Object& target, Vec3 punch, float duration, int vibrato,
                              float elasticity) {
    Record* r = create(Kind::Punch, &target, duration, finite(punch) && std::isfinite(elasticity),
                       "punchScale");
    if (!r) return {};
    if (vibrato < 1) {
        misuse(where("punchScale", &target) + ": vibrato " + intText(vibrato) +
               " is below 1, using 1");
        vibrato = 1;
    }
    // Elasticity is finite by now, as create() has refused anything else, so the range test and
    // the clamp need not deal with NaN.
    if (elasticity < 0.0f || elasticity > 1.0f) {
        misuse(where("punchScale", &target) + ": elasticity " + numberText(elasticity) +
               " is outside 0..1, clamped");
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    }
    // The size of the swing, not an end scale: the object finishes at the scale it started with.
    r->toV = punch;
    r->vibrato = vibrato;
    r->elasticity = elasticity;
    return handleOf(*r);
}

// The target is optional and does not receive the value. It ties the tween to the object's life
// and lets kill() and rewind() by target find it.
Tween TweenSystem::floatTween(float from, float to, float duration,
                              InplaceFunction<void(float)> setter, Object* target) {
    Record* r = create(Kind::Float, target, duration, std::isfinite(from) && std::isfinite(to),
                       "floatTween");
    if (!r) return {};
    r->fromF = from;
    r->toF = to;
    // An empty setter is accepted; the tween then serves as a timer for its callbacks.
    r->setter = std::move(setter);
    return handleOf(*r);
}

// ---- Stepping ----

void TweenSystem::call(InplaceFunction<void()>& callback) {
    if (!callback) return;
    // A depth count rather than a flag, because a callback may complete another tween whose
    // callbacks run inside this one. While it is above zero, update() is refused and sweep()
    // waits.
    ++busy_;
    callback();
    --busy_;
}

// Reads the start value in the space apply() writes to: world for MoveAxis, Move and Rotate, local
// for the other transform kinds. It has to run before the first apply().
void TweenSystem::begin(Record& r, Object* obj) {
    if (!obj) return;  // float tweens: the start value is given
    const Transform& t = obj->transform();
    switch (r.kind) {
        case Kind::MoveAxis:
            r.fromF = t.position()[r.axis];
            break;
        case Kind::Move:
            r.fromV = t.position();
            break;
        case Kind::LocalMove:
            r.fromV = t.localPosition();
            break;
        case Kind::Rotate:
            r.fromQ = t.rotation();
            break;
        case Kind::LocalRotate:
        // RotateAdd needs this rotation only for rewinding; its progress is tracked in `applied`.
        case Kind::RotateAdd:
            r.fromQ = t.localRotation();
            break;
        case Kind::Scale:
        case Kind::Punch:
            r.fromV = t.localScale();
            break;
        case Kind::ScaleX:
            r.fromF = t.localScale().x;
            break;
        case Kind::Float:
            break;
    }
}

// Writes the value for one eased position. A float setter is user code that may end this very
// tween or destroy its target, so advance() checks for both before it goes on.
void TweenSystem::apply(Record& r, Object* obj, float eased) {
    if (r.kind == Kind::Float) {
        if (r.setter) {
            ++busy_;
            r.setter(glm::mix(r.fromF, r.toF, eased));
            --busy_;
        }
        return;
    }
    if (!obj) return;
    Transform& t = obj->transform();
    switch (r.kind) {
        case Kind::MoveAxis: {
            // The other two axes are read afresh each time, so moveX and moveY tweens can run on
            // one object together.
            Vec3 p = t.position();
            p[r.axis] = glm::mix(r.fromF, r.toF, eased);
            t.setPosition(p);
            break;
        }
        case Kind::Move:
            t.setPosition(glm::mix(r.fromV, r.toV, eased));
            break;
        case Kind::LocalMove:
            t.setLocalPosition(glm::mix(r.fromV, r.toV, eased));
            break;
        case Kind::Rotate:
            t.setRotation(orientationAt(r.fromQ, r.toQ, eased));
            break;
        case Kind::LocalRotate:
            t.setLocalRotation(orientationAt(r.fromQ, r.toQ, eased));
            break;
        case Kind::RotateAdd: {
            // Swap the share applied so far for the new one, keeping whatever else turned the
            // object meanwhile.
            const Quat share = fromEuler(r.toV * eased);
            // For unit quaternions the conjugate is the inverse. With a delta of (0, 90, 0), going
            // from 0.5 to 0.6 takes out 45 degrees and puts in 54.
            t.setLocalRotation(t.localRotation() * glm::conjugate(r.applied) * share);
            r.applied = share;
            break;
        }
        case Kind::Scale:
            t.setLocalScale(glm::mix(r.fromV, r.toV, eased));
            break;
        case Kind::ScaleX: {
            Vec3 s = t.localScale();
            s.x = glm::mix(r.fromF, r.toF, eased);
            t.setLocalScale(s);
            break;
        }
        case Kind::Punch:
            // Always measured from the start scale, so nothing accumulates: start 1, punch 0.2 and
            // offset 0.975 give 1.195.
            t.setLocalScale(r.fromV + r.toV * punchOffset(eased, r.vibrato, r.elasticity));
            break;
        case Kind::Float:
            break;
    }
}

void TweenSystem::applyStart(Record& r, Object* obj) {
    // Restores the captured rotation outright. apply() at 0 would take back only the tween's own
    // share and keep any other turns made since.
    if (r.kind == Kind::RotateAdd) {
        if (obj) obj->transform().setLocalRotation(r.fromQ);
        r.applied = identityQuat();
        return;
    }
    apply(r, obj, 0.0f);
}

void TweenSystem::complete(Record& r) {
    // Ended before the callbacks run, so a kill() from inside them finds no live tween and cannot
    // complete it a second time.
    markEnded(r);
    call(r.stepCallback);
    call(r.completeCallback);
}

void TweenSystem::end(Record& r, bool completeIt) {
    Object* obj = r.target.get();
    // A plain kill, or a target that is gone, ends the tween where it stands, with no final value
    // and no callbacks.
    if (!completeIt || (r.hasTarget && !obj)) {
        markEnded(r);
        return;
    }
    // A tween killed during its delay has not read its start value yet, and some endings need it:
    // a punch finishes on it, as does an even yoyo.
    if (r.phase == Phase::Waiting) begin(r, obj);
    markEnded(r);
    apply(r, obj, r.finalShare());
    // Runs once, however many cycles were still to come.
    call(r.stepCallback);
    call(r.completeCallback);
}

void TweenSystem::advance(Record& r, double deltaTime, double unscaledDeltaTime) {
    // A callback of an earlier tween in this same update may have ended this one, and it stays
    // listed until the sweep.
    if (!r.running()) return;
    Object* obj = r.target.get();
    if (r.hasTarget && !obj) {
        markEnded(r);
        return;
    }
    double step = r.realTime ? unscaledDeltaTime : deltaTime;
    if (r.phase == Phase::Waiting) {
        r.waited += step;
        if (r.waited + kTimeEpsilon < r.delay) return;
        // Time beyond the delay goes into the first cycle: a delay of 0.5 with 0.52 waited starts
        // 0.02 s in. The max covers a wait that passed only thanks to the tolerance.
        step = std::max(0.0, r.waited - r.delay);
        begin(r, obj);
        r.phase = Phase::Running;
    }
    r.cycleTime += step;

    // Setter and step callback may end this tween. markEnded() then changes the generation, which
    // the comparisons below detect.
    const std::uint32_t generation = r.generation;
    const bool instant = r.duration <= kTimeEpsilon;
    for (;;) {
        // Yoyo cycles 0, 2, 4 run forwards and the odd ones backwards.
        const bool forward = r.loopType == LoopType::Restart || r.cyclesDone % 2 == 0;
        if (!instant && r.cycleTime + kTimeEpsilon < r.duration) {
            const float linear = static_cast<float>(r.cycleTime / r.duration);
            // A backward cycle replays the forward curve in reverse: a quarter of the way in, it
            // shows the forward value at 0.75.
            apply(r, obj, evaluate(r.ease, forward ? linear : 1.0f - linear));
            return;
        }
        // Each finished cycle shows its exact end value, even when the frame overshot it.
        apply(r, obj, forward ? 1.0f : 0.0f);
        if (r.generation != generation) return;  // the setter ended it
        if (r.hasTarget && !r.target) {
            markEnded(r);  // the setter destroyed the target
            return;
        }
        ++r.cyclesDone;
        // An endless count of -1 fails the first test. The >= also stops a tween whose setLoops()
        // was lowered below the cycles already done.
        if (r.loops >= 0 && r.cyclesDone >= r.loops) {
            complete(r);
            return;
        }
        call(r.stepCallback);
        if (r.generation != generation) return;
        // Fetched again because the step callback may have destroyed the target.
        obj = r.target.get();
        if (r.hasTarget && !obj) {
            markEnded(r);
            return;
        }
        // A zero-length cycle plays once per update, so endless ones cannot spin here.
        if (instant) {
            r.cycleTime = 0.0;
            return;
        }
        // The rest carries over, so a long frame can pass several cycles. With duration 0.2 and
        // cycleTime 0.45, two cycles end, 0.05 is left, and the third is shown at a quarter.
        r.cycleTime -= r.duration;
        // The tolerance can leave a remainder slightly below zero; it is set to 0 here.
        if (r.cycleTime <= kTimeEpsilon) {
            r.cycleTime = 0.0;
            return;  // this frame shows the cycle's end value
        }
    }
}

void TweenSystem::update(float deltaTime, float unscaledDeltaTime) {
    // A nested update would advance records that the outer loop is still working on.
    if (busy_ > 0) {
        misuse("tween update: called from inside a tween callback, ignored");
        return;
    }
    auto time = [](float dt) {
        // Negative, NaN and infinite frame times count as 0. The loop still runs then, so a tween
        // with no delay and no duration finishes anyway.
        return dt > 0.0f && std::isfinite(dt) ? static_cast<double>(dt) : 0.0;
    };
    const double scaled = time(deltaTime);
    const double unscaled = time(unscaledDeltaTime);
    // Raised for the whole loop, so a clear() from a callback marks records but leaves active_ as
    // it is.
    ++busy_;
    // Tweens made by callbacks during this loop are appended past `count`: they first advance
    // in the next update.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i)
        advance(at(active_[i]), scaled, unscaled);
    --busy_;
    sweep();
}

// ---- By target ----

int TweenSystem::kill(Object& target, bool completeThem) {
    int ended = 0;
    // Completion callbacks may append tweens while this loop runs. Those lie past the count and
    // survive, even when they drive the same target.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = at(active_[i]);
        if (!r.running() || !r.hasTarget || r.target.get() != &target) continue;
        end(r, completeThem);
        ++ended;
    }
    // Nothing is swept here, since the caller may itself be a callback; the ended records keep
    // their slots until a later sweep.
    return ended;
}

// Ends the target's live tweens and puts back their start values, without running step or
// completion callbacks.
int TweenSystem::rewind(Object& target, bool includeDelay) {
    int ended = 0;
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = at(active_[i]);
        if (!r.running() || !r.hasTarget || r.target.get() != &target) continue;
        ++ended;
        if (r.phase == Phase::Waiting) {
            // A delayed tween has changed nothing yet and can simply be dropped. Otherwise its
            // start value is read now and applied: a move writes the current position, and a float
            // setter receives `from`.
            if (includeDelay) {
                markEnded(r);
                continue;
            }
            begin(r, &target);
        }
        // Ended before the start value goes out, so a setter that kills its own tween finds
        // nothing left to end.
        markEnded(r);
        applyStart(r, &target);
    }
    return ended;
}

}  // namespace sawline
