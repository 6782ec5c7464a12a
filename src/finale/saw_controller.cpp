/*
 * Carries out what happens when a saw leaves the lane or touches something. onContactEnter
 * confirms that a GameController exists and passes the other object to the matching Hit methods,
 * which read that controller without testing it again. They share SwitchOff, HitEffect and Pulse
 * for the common response and then change the state of the object that was hit. Work that must
 * happen later goes through the runtime's scheduler or tweens with Ref captures, because by then
 * the saw is switched off and the target may be gone.
 */
#include "finale/saw_controller.h"

#include "finale/finish_gate_system.h"
#include "gates/gate.h"
#include "platform/audio.h"
#include "platform/ease.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/tween.h"
#include "platform/ui_slider.h"
#include "shooting/breakable_obj.h"
#include "shooting/breakable_value.h"
#include "shooting/game_controller.h"
#include "shooting/gift_controller.h"
#include "shooting/object_parts.h"

namespace sawline {

namespace {

// Pushes along the world axes.
constexpr Vec3 kPushLeft{-1.0f, 0.0f, 0.0f};
// Together with kPushLeft these are unit vectors, so the factor at each use is the full strength
// of the push.
constexpr Vec3 kPushRight{1.0f, 0.0f, 0.0f};
constexpr Vec3 kPushUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kPushDown{0.0f, -1.0f, 0.0f};
constexpr Vec3 kPushBack{0.0f, 0.0f, -1.0f};
// Gift meters at or above this value no longer react to saws.
constexpr float kGiftFull = 100.0f;

void playSound(Object& o) {
    if (auto* source = o.get<AudioSource>()) source->Play();
}

}  // namespace

// The lane is symmetric about x = 0 and its edges belong to it: with maxRate 5, a saw at 5 stays
// on and one at 5.1 or -5.1 goes off.
void SawController::onFrame() {
    const GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (transform().position().x > gc->maxRate) SwitchOff();
    if (transform().position().x < -gc->maxRate) SwitchOff();
}

// The tests are separate ifs, not an else chain, so an object with a matching tag and a
// FinishGateSystem gets both responses. SwitchOff does not end the call; later rules still run on
// the inactive saw.
void SawController::onContactEnter(Object& other) {
    if (!GameController::instance) return;
    if (other.compareTag("obstacle")) HitObstacle(other);
    if (other.get<FinishGateSystem>()) HitFinishGate(other);
    if (other.compareTag("breakable")) HitBreakable(other);
    if (other.compareTag("gate")) HitGate(other);
    if (other.compareTag("gift")) HitGift(other);
    if (other.compareTag("destroySaw")) SwitchOff();
}

// The Ref is taken by value so that it lives in the coroutine across the wait, and it is tested
// afterwards because the object may have been destroyed meanwhile.
Routine SawController::ActivateObject(Ref<Object> obj, float delay) {
    co_await wait(delay);
    if (obj) obj->setActive(false);
}

void SawController::SwitchOff() {
    object().setActive(false);
}

// The hit effect at `at`, played; null when the scene has none.
Object* SawController::HitEffect(const Object& at) {
    GameController* gc = GameController::instance.get();
    if (!gc->shootPartical) return nullptr;
    // Effects are taken from the controller's hitEffects and not owned by the saw, so they stay
    // visible after it is switched off.
    Object* fx = &gc->hitEffects.take(scene(), *gc->shootPartical, at.transform().position(),
                                      identityQuat());
    // The particle system may sit on the effect's root or on a child; the root is preferred.
    auto* particles = fx->get<ParticleSystem>();
    if (!particles) particles = fx->getInChildren<ParticleSystem>();
    if (particles) particles->Play();
    return fx;
}

void SawController::Pulse() {
    runtime().haptics().playPreset(HapticPreset::MediumImpact, false);
}

void SawController::HitObstacle(Object& other) {
    SwitchOff();
    Object* fx = HitEffect(other);
    // Hides the effect after one second. Without a hit effect fx is null, the Ref is empty and the
    // callback does nothing.
    runtime().scheduler().delayedCall(1.0f, [fx = Ref<Object>(fx)] {
        if (fx) fx->setActive(false);
    });
    Pulse();
}

void SawController::HitFinishGate(Object& other) {
    const GameController* gc = GameController::instance.get();
    TweenSystem& tweens = runtime().tweens();
    SwitchOff();
    // Rewinding comes before the new punch so that quick hits in a row start from the gate's
    // resting scale instead of a half-finished one.
    tweens.rewind(other, true);
    tweens.punchScale(other, Vec3(0.2f), 0.2f, 1, 1.0f);
    // The whole sum is subtracted: with pressBuySaw at 2 the gate loses 3, and with no purchases
    // it loses 1.
    other.get<FinishGateSystem>()->finishGateValue -= gc->pressBuySaw + 1;
    playSound(other);
    Pulse();
}

// The saw is spent and the effect shown even when the object has no BrakableValue; only the
// shedding of cubes depends on it.
void SawController::HitBreakable(Object& other) {
    GameController* gc = GameController::instance.get();
    Object* fx = HitEffect(other);
    Pulse();
    runtime().scheduler().delayedCall(1.0f, [fx = Ref<Object>(fx)] {
        if (fx) fx->setActive(false);
    });
    SwitchOff();
    auto* block = other.get<BrakableValue>();
    if (!block) return;
    // Raised before the loop, so this hit already counts. With myValue 0 and sawPower 1 the first
    // saw makes up to 2 passes, and the next one up to 3.
    block->myValue += 1;
    playSound(other);
    // One cube per pass; once the block is empty the remaining passes would do nothing.
    for (int pass = 0; pass < block->myValue + gc->sawPower; ++pass) {
        if (other.childCount() == 0) break;
        gc->mediumStateCubeValue += 1;
        // The upper bound of range is exclusive, so the index is a valid child. KnockOff unparents
        // the cube, which lowers childCount for the next pass and keeps a cube from being picked
        // twice.
        KnockOff(*other.child(random().range(0, other.childCount())));
    }
}

// Turns one cube of a block into a loose body and throws it: 3.5 to a random side, 10 back and 5
// down.
void SawController::KnockOff(Object& cube) {
    parts::release(cube);
    log().write("Breakableaa çarptım");
    parts::makeSolid(cube);
    if (auto* piece = cube.get<BreakableObj>()) piece->isPlace = true;
    parts::showTrail(cube, true);
    parts::push(cube, (coinFlip() ? kPushRight : kPushLeft) * 3.5f);
    parts::push(cube, kPushBack * 10.0f);
    parts::push(cube, kPushDown * 5.0f);
    // Detaching ends the cube's membership in the block, and HitBreakable relies on that for its
    // count. The true flag keeps the cube's world placement.
    cube.setParent(nullptr, true);
}

// Moves the gate one stage per saw, using topBool and bottomBool as its progress. An object tagged
// as a gate but without a Gate component does not stop the saw.
void SawController::HitGate(Object& other) {
    auto* gate = other.get<Gate>();
    if (!gate) return;
    if (!gate->topBool) {
        SwitchOff();
        gate->topBool = true;
        playSound(other);
        Pulse();
        if (Object* top = gate->topObjects.get()) {
            for (Object* piece : top->children()) {
                parts::release(*piece);
                parts::makeSolid(*piece);
                // One flip decides both pushes, so pieces fly either right and up or left and
                // down.
                if (coinFlip()) {
                    parts::push(*piece, kPushRight * 35.0f);
                    parts::push(*piece, kPushUp * 15.0f);
                } else {
                    parts::push(*piece, kPushLeft * 35.0f);
                    parts::push(*piece, kPushDown * 15.0f);
                }
            }
        }
    } else if (!gate->bottomBool) {
        SwitchOff();
        gate->bottomBool = true;
        playSound(other);
        Pulse();
        if (Object* bottom = gate->bottomObjects.get()) {
            for (Object* piece : bottom->children()) {
                parts::release(*piece);
                parts::makeSolid(*piece);
                parts::push(*piece, (coinFlip() ? kPushRight : kPushLeft) * 35.0f);
                parts::push(*piece, kPushDown * 30.0f);
            }
        }
    }
    // Not an else branch: the saw that removes the bottom cover also adds the first point. From a
    // fully covered gate, hit one opens the top, hit two opens the bottom and adds 1, and each
    // later hit adds 1.
    if (gate->topBool && gate->bottomBool) {
        SwitchOff();
        gate->gateValue += 1;
        playSound(other);
        Pulse();
        if (Object* panel = other.child(0)) Throb(*panel);
    }
}

// A missing GiftController, a missing slider or a full meter leaves the saw flying, because the
// return comes before SwitchOff.
void SawController::HitGift(Object& other) {
    auto* gift = other.get<GiftController>();
    Slider* meter = gift ? gift->slider.get() : nullptr;
    if (!meter || !(meter->value() < kGiftFull)) return;
    SwitchOff();
    Pulse();
    playSound(other);
    // The upper bound is exclusive, so each hit adds 20 or 21. An empty meter therefore takes five
    // hits to reach 100.
    meter->setValue(meter->value() + static_cast<float>(random().range(20, 22)));
    HitEffect(other);
    Throb(other);
}

// Swells to 1.1 and settles back to 1.
void SawController::Throb(Object& target) {
    // The scene comes from the target since this method is static. The settle step is absolute, so
    // the target ends at scale 1 whatever its scale was before.
    target.scene()
        .runtime()
        .tweens()
        .scale(target, Vec3(1.1f), 0.15f)
        .setEase(Ease::InOutSine)
        .onComplete([t = Ref<Object>(&target)] {
            if (t) t->scene().runtime().tweens().scale(*t, Vec3(1.0f), 0.1f);
        });
}

bool SawController::coinFlip() {
    // The range yields 0 or 1, which gives the two sides equal chances.
    return random().range(0, 2) == 1;
}

}  // namespace sawline
