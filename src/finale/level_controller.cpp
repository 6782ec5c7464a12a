/*
 * Polls GameController each frame while its mediumState is set and takes a station visit from
 * picking up the gun to one of two endings. onFrame picks the step, AreAllChildrenActive decides
 * whether hidden pieces remain, and OutOfCubes or TargetComplete clears mediumState, which stops
 * the steps. The gun, its stand and the vacuum model are looked up afresh through vacuumStarValue,
 * so that index must stay the same during a visit. Work that must follow the animations goes
 * through scheduler calls that hold Ref handles and test them when they fire.
 */
#include "finale/level_controller.h"

#include "finale/object_pool_cube.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scheduler.h"
#include "platform/tween.h"
#include "player/player_controller.h"
#include "shooting/game_controller.h"
#include "shooting/object_parts.h"

namespace sawline {

namespace {

// Hand poses of the two gun variants, and where a put-down gun comes to rest.
constexpr Vec3 kMiniGunHandPosition{0.09f, 0.71f, 0.1f};
constexpr Vec3 kNormalGunHandPosition{0.66f, 2.045f, -1.13f};
constexpr Vec3 kNormalGunHandRotation{-0.38f, -1.96f, -11.0f};
constexpr Vec3 kPutDownRotation{0.0f, 0.0f, -75.0f};
constexpr float kVacuumX = -6.0f;
constexpr float kPulse = 0.25f;

// A negative index is rejected before the cast to size_t, which would turn -1 into a huge index.
// Null comes back for an index outside the list as well as for an empty reference, so callers test
// one result.
Object* at(const std::vector<Ref<Object>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void LevelController::onBegin() {
    invokeRepeating(1.0f, 0.2f, [this] { VacuumCleanerEffect(); });
    // The station's gun comes to hand there.
    const GameController* gc = GameController::instance.get();
    if (Object* hand = gc ? gc->vacuumParent.get() : nullptr)
        hand->reserveChildren(static_cast<std::size_t>(hand->childCount()) + 1);
}

// mediumState is read again before every step because OutOfCubes clears it. When the cubes run
// out, the gun is therefore not taken again and TargetComplete cannot run in the same frame, even
// though isFireContinue is false by then.
void LevelController::onFrame() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (gc->mediumState && gc->mediumStateCubeTextValue <= 0) OutOfCubes();
    if (gc->mediumState && !isMove) TakeGun();
    if (gc->mediumState) {
        ObjectPoolCube* stand = gunStand();
        AreAllChildrenActive(stand ? stand->openedObj.get() : nullptr);
    }
    if (!gc->isFireContinue && gc->mediumState) TargetComplete();
}

// Clears both firing flags first and raises them again at the first inactive child. With five
// pieces of which the fourth is hidden, three are passed, the fourth sets the flags and the fifth
// is not looked at. A null parent or one without children counts as complete, which leads onFrame
// to TargetComplete.
bool LevelController::AreAllChildrenActive(Object* parentObject) {
    GameController* gc = GameController::instance.get();
    ObjectPoolCube* stand = gunStand();
    auto fire = [&](bool on) {
        if (stand) stand->isFire = on;
        if (gc) gc->isFireContinue = on;
    };
    areAllActive = true;
    fire(false);
    if (!parentObject) return areAllActive;
    for (Object* child : parentObject->children()) {
        log().write("Çalışıyot");
        if (!child->activeSelf()) {
            areAllActive = false;
            fire(true);
            break;
        }
    }
    return areAllActive;
}

void LevelController::VacuumCleanerEffect() {
    GameController* gc = GameController::instance.get();
    Object* vac = vacuumModel();
    if (!gc || !vac) return;
    // mediumStateCubeValue is a separate counter from the mediumStateCubeTextValue that ends the
    // visit in onFrame.
    if (input().pointerHeld() && gc->mediumState && gc->mediumStateCubeValue >= 1 &&
        gc->isFireContinue) {
        runtime().tweens().punchScale(*vac, Vec3(kPulse), 0.2f, 1, 1.0f);
    }
}

Object* LevelController::gun() const {
    return at(vacuumStart, vacuumStarValue);
}

Object* LevelController::vacuumModel() const {
    return at(vacuum, vacuumStarValue);
}

ObjectPoolCube* LevelController::gunStand() const {
    Object* g = gun();
    return g ? g->get<ObjectPoolCube>() : nullptr;
}

// Failure: the stored cubes ran out. The gun is dropped and the runner runs on.
void LevelController::OutOfCubes() {
    GameController* gc = GameController::instance.get();
    TweenSystem& tweens = runtime().tweens();
    log().write("Atış bitti");
    gc->isFireContinue = false;
    gc->mediumState = false;
    // With isMove cleared, onFrame calls TakeGun again on a later visit.
    isMove = false;
    if (Object* g = gun()) {
        g->setParent(nullptr, true);
        tweens.moveY(*g, vacuumStarValue == 0 ? 0.45f : 0.3f, 1.0f);
        tweens.rotate(*g, kPutDownRotation, 1.0f);
    }
    if (gc->tryHardertText) gc->tryHardertText->setActive(true);
    Scheduler& later = runtime().scheduler();
    later.delayedCall(1.0f, [run = GameController::instance] {
        if (run) run->isMovePlayer = true;
    });
    later.delayedCall(1.5f, [text = gc->tryHardertText] {
        if (text) text->setActive(false);
    });
}

// The runner takes the gun; the vacuum swings into place.
void LevelController::TakeGun() {
    GameController* gc = GameController::instance.get();
    TweenSystem& tweens = runtime().tweens();
    // Keeps onFrame from calling TakeGun again on the next frame, which would start the tweens
    // anew.
    isMove = true;
    log().write("sİLAH ELE GELDİ");
    if (Object* g = gun()) {
        g->setParent(gc->vacuumParent.get(), true);
        if (vacuumStarValue != 0) {
            if (gc->player) parts::setBool(gc->player->child(0), "changeMiniGun", true);
            tweens.rotate(*g, Vec3(0.0f), 0.3f);
            tweens.localMove(*g, kMiniGunHandPosition, 1.0f);
        } else {
            tweens.localMove(*g, kNormalGunHandPosition, 1.0f);
            tweens.rotate(*g, kNormalGunHandRotation, 0.3f);
        }
    }
    if (Object* vac = vacuumModel()) {
        tweens.rotate(*vac, Vec3(0.0f), 1.0f);
        tweens.moveX(*vac, kVacuumX, 0.7f);
    }
    // The gun starts its shooting animation a second later, however the visit went meanwhile.
    runtime().scheduler().delayedCall(1.0f, [self = Ref<LevelController>(this)] {
        if (self) self->SetGunShooting(true);
    });
}

// Success: every hidden piece is shown. Cameras back, gun put down, chest shown.
void LevelController::TargetComplete() {
    GameController* gc = GameController::instance.get();
    TweenSystem& tweens = runtime().tweens();
    Object* runner = gc->player ? gc->player->parent() : nullptr;
    if (auto* pc = runner ? runner->get<PlayerController>() : nullptr) {
        if (pc->mediumStateCam) pc->mediumStateCam->setActive(false);
        if (pc->normalCam) pc->normalCam->setActive(true);
    }
    Object* g = gun();
    if (g) {
        tweens.moveY(*g, 0.35f, 1.0f);
        tweens.rotate(*g, kPutDownRotation, 1.0f);
    }
    gc->mediumState = false;
    SetGunShooting(false);
    ObjectPoolCube* stand = gunStand();
    if (stand && stand->highlightObj) stand->highlightObj->setActive(false);
    // The steps are ordered by time alone: the target shrinks from 1.7 to 2.2 seconds, the chest
    // appears at 2.3 and the runner moves on at 3.0. Changing one delay means checking the others.
    Scheduler& later = runtime().scheduler();
    later.delayedCall(1.7f, [stand = Ref<ObjectPoolCube>(stand)] {
        if (!stand) return;
        // The tween system is reached through the stand, since this controller is not captured and
        // may be gone by now.
        TweenSystem& t = stand->runtime().tweens();
        if (stand->openedObj) t.scale(*stand->openedObj, 0.0f, 0.5f);
        if (stand->cupStand) stand->cupStand->setActive(false);
        if (stand->highlightObj) t.scale(*stand->highlightObj, 0.0f, 0.5f);
    });
    later.delayedCall(2.3f, [chest = treasureChest] {
        if (chest) chest->setActive(true);
    });
    later.delayedCall(3.0f, [run = GameController::instance] {
        if (run) run->isMovePlayer = true;
    });
    if (g) g->setParent(nullptr, true);
}

// "shoot" on the animators of the gun's first child and of that child's first child.
void LevelController::SetGunShooting(bool on) {
    Object* g = gun();
    Object* child = g ? g->child(0) : nullptr;
    parts::setBool(child ? child->child(0) : nullptr, "shoot", on);
    parts::setBool(child, "shoot", on);
}

}  // namespace sawline
