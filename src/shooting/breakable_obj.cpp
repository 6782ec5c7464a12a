/*
 * Takes one cube from the knock to its end as a shot through flags, delayed calls and contacts.
 * isPlace starts Knocked, whose second call sets isMove; Slide then moves the cube each frame
 * until the pipe-end contact clears the flag. Arrival adds the cube to the station gun's pool and
 * plans a landing one second later, which moves it to its parking point. Counters shared through
 * GameController decide which stored cubes are shown, and a target hit pays into its money.
 */
#include "shooting/breakable_obj.h"

#include <algorithm>
#include <string_view>

#include "finale/medium_state_obj_script.h"
#include "finale/object_pool_cube.h"
#include "finale/vacuum_end_pos.h"
#include "flow/progress_keys.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scheduler.h"
#include "platform/store.h"
#include "platform/ui_text.h"
#include "shooting/click.h"
#include "shooting/game_controller.h"
#include "shooting/object_parts.h"

namespace sawline {

namespace {

constexpr float kLaneHeight = 0.3f;
constexpr float kLaneSpeed = 35.0f;
constexpr float kStoredScale = 0.15f;
// Each hit on the station's target pays this much, shown as the floating text beside it.
constexpr float kTargetReward = 2.0f;
// Written separately from kTargetReward, so the two have to be changed together.
constexpr std::string_view kTargetRewardText = "+2";

// Only the pieces counted 0, 4, 8 ... stay visible at the pipe end; the rest wait hidden.
bool shown(int counter) {
    return counter % 4 == 0;
}

// The lane bound as a clamp that never needs an ordered range: below min gives min.
float clampToLane(float x, float lo, float hi) {
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

// Sets all six constraints, not just the frozen one, so that no lock from an earlier stage stays
// on the body.
void freezeRotationXAlone(Object& piece) {
    auto* body = piece.get<Rigidbody>();
    if (!body) return;
    body->freezeRotationX(true);
    body->freezeRotationY(false);
    body->freezeRotationZ(false);
    body->freezePositionX(false);
    body->freezePositionY(false);
    body->freezePositionZ(false);
}

// Falls back to the pipe end's own position when no pipe transform is assigned.
Vec3 parkingPoint(const VacuumEndPos& end) {
    return end.pipeTransform ? end.pipeTransform->transform().position()
                             : end.object().transform().position();
}

}  // namespace

void BreakableObj::onCreate() {
    instance = Ref<BreakableObj>(this);
}

void BreakableObj::onFrame() {
    if (isMove) Slide();
    if (isPlace) Knocked();
}

void BreakableObj::onContactEnter(Object& other) {
    if (other.compareTag("endVacuum")) ArriveAtPipeEnd(other);
    const GameController* gc = GameController::instance.get();
    if (other.compareTag("highlightObj") && gc && gc->isFireContinue) HitTarget(other);
    if (other.compareTag("destroySaw")) object().setActive(false);
}

void BreakableObj::onCollide(Object& other) {
    // The ground is recognised and left alone.
    (void)other.compareTag("plane");
}

void BreakableObj::Slide() {
    Object& piece = object();
    Transform& t = piece.transform();
    Vec3 p = t.position();
    // Height is forced to 0.3 and z is kept; with the default bounds a piece at x = -4 is put at
    // -9 at once.
    t.setPosition({clampToLane(p.x, minX, maxX), kLaneHeight, p.z});
    piece.setLayer(kLaneLayer);
    // Moves along the piece's own negative z, scaled by frame time: a 0.02 s frame gives 0.7
    // units.
    t.translate(Vec3(0.0f, 0.0f, -kLaneSpeed * clock().deltaTime()), Space::self);
    parts::showTrail(piece, false);
    // Turning to face down the lane is restarted every frame; the previous frame's turn is
    // ended first so that only one turn runs per piece.
    turn_.kill();
    turn_ = runtime().tweens().rotate(piece, Vec3(0.0f, 180.0f, 0.0f), 0.2f);
}

// Clearing isPlace first makes this run once per knock. The piece is queued at 0.7 s and starts to
// slide at 1.0 s, so it is in the controller's list 0.3 s before it moves.
void BreakableObj::Knocked() {
    isPlace = false;
    Scheduler& later = runtime().scheduler();
    later.delayedCall(0.7f, [piece = Ref<Object>(&object())] {
        if (GameController* gc = GameController::instance.get(); gc && piece)
            gc->isPlaceObjects.push_back(piece);
    });
    later.delayedCall(1.0f, [self = Ref<BreakableObj>(this)] {
        if (self) self->isMove = true;
    });
}

void BreakableObj::ArriveAtPipeEnd(Object& pipeEnd) {
    VacuumEndPos* end = pipeEnd.get<VacuumEndPos>();
    GameController* gc = GameController::instance.get();
    // A cube is stored once: touching the pipe end again (reactivated on top of it, or shot
    // back into it) neither stores nor counts it a second time.
    if (!end || !gc || stored_) return;
    stored_ = true;
    Object& piece = object();
    TweenSystem& tweens = runtime().tweens();
    // Sliding and the lane turn end here, before shrink starts its own rotation; otherwise two
    // turns would work on the same piece.
    isMove = false;
    turn_.kill();
    auto shrink = [&] {
        piece.transform().setLocalScale(Vec3(kStoredScale));
        tweens.rotate(piece, identityQuat(), 0.1f);
    };
    auto store = [&] {
        if (end->pipeTransform) piece.setParent(end->pipeTransform->parent(), true);
        if (end->gunObjbreakable) {
            if (auto* stand = end->gunObjbreakable->get<ObjectPoolCube>())
                stand->bulletPool.emplace_back(&piece);
        }
    };
    auto fill = [&] {
        if (auto* body = piece.get<Rigidbody>()) body->setUseGravity(true);
        tweens.rewind(pipeEnd);
        // The meter raised is that of the touched pipe end, but the gun number comes from the
        // current VacuumEndPos instance when there is one.
        const VacuumEndPos* current = VacuumEndPos::instance.get();
        end->RaiseMeter(current ? current->gunNumber : end->gunNumber);
    };
    // Read once and captured below, so the landing follows the same branch as the arrival even if
    // isFirstState changes during the second between them.
    bool first = isFirstState;
    if (first) {
        shrink();
        if (!shown(gc->firstStateValue)) piece.setActive(false);
        log().write("Hadii bak ama bende çalışıyorum");
        store();
        parts::showTrail(piece, false);
        parts::makeSolid(piece);
        fill();
        parts::makeSolid(piece);
    } else {
        log().write("Hadii bak bende çalışıyorum");
        if (!shown(gc->firstStateValue)) piece.setActive(false);
        shrink();
        store();
        fill();
    }
    parts::setBool(end->pipeObj.get(), "start", true);
    runtime().scheduler().delayedCall(
        1.0f, [self = Ref<BreakableObj>(this), at = Ref<VacuumEndPos>(end), first] {
            if (!self || !at) return;
            if (first) {
                self->LandFirstState(*at);
            } else {
                self->LandLater(*at);
            }
        });
    // Raised after the visibility tests above, so the first arrival tests 0 and stays visible, the
    // next three are hidden, and the fifth, testing 4, is visible again.
    gc->firstStateValue += 1;
}

// Tests the live arrival count, which by now includes this piece and those that arrived in the
// last second. A piece that arrived at count 3 with none after it reads 4 and is switched on; with
// one more arrival it reads 5 and is left as it was.
void BreakableObj::LandFirstState(const VacuumEndPos& end) {
    GameController* gc = GameController::instance.get();
    Object& piece = object();
    piece.setLayer(kStoredLayer);
    piece.transform().setPosition(parkingPoint(end));
    if (gc && shown(gc->firstStateValue)) {
        piece.setActive(true);
        parts::showMesh(piece, true);
    }
    freezeRotationXAlone(piece);
    if (gc) gc->mediumStateCubeTextValue += 1;
}

void BreakableObj::LandLater(const VacuumEndPos& end) {
    GameController* gc = GameController::instance.get();
    Object& piece = object();
    log().write("Çalıştımı");
    piece.setLayer(kStoredLayer);
    if (gc) {
        // Counts landings instead of arrivals, and before the test, so starting from 0 the fourth
        // landing is the first to switch its piece on. Other pieces keep the state they arrived
        // with.
        gc->delayFirstValue += 1;
        if (shown(gc->delayFirstValue)) {
            piece.setActive(true);
            parts::showMesh(piece, true);
        }
    }
    piece.transform().setPosition(parkingPoint(end));
    freezeRotationXAlone(piece);
    if (gc) gc->mediumStateCubeTextValue += 1;
}

// Needs a live GameController: onContactEnter tests for it before calling, and the pointer is used
// here without another test.
void BreakableObj::HitTarget(Object& target) {
    GameController* gc = GameController::instance.get();
    Object& piece = object();
    Runtime& rt = runtime();
    piece.setActive(false);
    gc->mediumStateCubeValue -= 1;
    gc->mediumStateCubeTextValue -= 1;
    rt.haptics().playPreset(HapticPreset::LightImpact, false);
    // The index is shared by all targets through GameController. It goes up after each hit, even
    // when the target has no child at that position.
    if (Object* hidden = target.child(gc->randomNumber)) {
        hidden->setActive(true);
        rt.tweens().punchScale(*hidden, Vec3(1.0f), 0.2f, 1, 1.0f);
    }
    gc->randomNumber += 1;
    if (auto* script = target.get<MediumStateObjScript>()) script->openedValue += 1;
    gc->openedValue += 1;
    // With every pooled text in use the hit still pays; only its floating text is skipped.
    Click* pool = Click::SharedInstance.get();
    Object* text = pool ? pool->GetPooledObject() : nullptr;
    if (text && gc->camera) {
        Vec3 screen = gc->camera->worldToScreenPoint(piece.transform().position());
        text->transform().setPosition({screen.x, screen.y, 0.0f});
    }
    Scheduler& later = rt.scheduler();
    // Text and payment come 0.2 s after the hit. The controller is looked up again at that moment,
    // and the new total is stored at once, so 10 becomes 12 in both places.
    later.delayedCall(0.2f, [label = Ref<Object>(text)] {
        if (label) {
            auto* t = label->get<Text>();
            if (!t) t = label->getInChildren<Text>();
            if (t) t->setText(kTargetRewardText);
        }
        if (GameController* run = GameController::instance.get()) {
            run->money += kTargetReward;
            run->runtime().store().setFloat(keys::kMoney, run->money);
        }
        if (label) label->setActive(true);
    });
    log().write("Kaç para");
    // Timed from the hit, not from the text's appearance, so the text stays up for about 0.8 s.
    later.delayedCall(1.0f, [label = Ref<Object>(text)] {
        if (label) label->setActive(false);
    });
}

// Goes by run-time type, so classes derived from BreakableObj count too. GameController reserves
// its queue with the result.
std::size_t countPieces(const Scene& scene) {
    const auto& all = scene.components();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const Component* c) {
        return dynamic_cast<const BreakableObj*>(c) != nullptr;
    }));
}

}  // namespace sawline
