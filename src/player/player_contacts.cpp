// The runner's contact rules: what happens when the runner touches something on the road.
// Every rule of onContactEnter is tested in order on every contact, each against the other
// object as the earlier rules left it.

#include <array>

#include "finale/finish_controller.h"
#include "finale/finish_gate_system.h"
#include "finale/finish_point.h"
#include "finale/level_controller.h"
#include "finale/medium_pos.h"
#include "finale/object_pool_cube.h"
#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "gates/gate.h"
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui_text.h"
#include "player/player_controller.h"
#include "player/touch_input.h"
#include "shooting/game_controller.h"
#include "shooting/gift_controller.h"
#include "shooting/money_to_ui.h"
#include "shooting/object_pool.h"
#include "shooting/ui_manager.h"

namespace sawline {

namespace {

// Scene references may be unset; skipping them lets a rule carry on with the rest of its steps.
void setActive(const Ref<Object>& o, bool active) {
    if (o) o->setActive(active);
}

// Rules 1, 2 and 10 wait for both flags, so a gate with one cover left is passed without effect.
bool bothCoversBroken(const Gate& g) {
    return g.topBool && g.bottomBool;
}

// The animator on the first child of the current character model (the hand).
Animator* handAnimator(const GameController& gc) {
    Object* hand = gc.player ? gc.player->child(0) : nullptr;
    return hand ? hand->get<Animator>() : nullptr;
}

ObjectPool* poolOf(const Ref<Object>& o) {
    return o ? o->get<ObjectPool>() : nullptr;
}

}  // namespace

// Without a GameController no rule runs. The UI, the coin effect and the carrier are optional, so
// each is tested where it is used. Rules share state through gc and through the other object's
// tag, which makes their order matter.
void PlayerController::onContactEnter(Object& other) {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    Runtime& rt = runtime();
    UIManager* ui = UIManager::Instance(scene());
    MoneyToUI* coins = MoneyToUI::Instance(scene());
    Object* carrier = object().parent();

    auto gateFeedback = [&](Object& gateObject) {
        gateObject.setActive(false);
        if (!ui || !ui->gateTriggerText) return;
        Object* holder = ui->gateTriggerText->object().parent();
        Animator* anim = holder ? holder->get<Animator>() : nullptr;
        if (anim) {
            anim->setEnabled(true);
            anim->play("Feedback", 0);
        }
        // Two seconds is long enough for the text or the animator to go away, so the callback
        // holds handles and tests both again. The animator handle may also be empty from the
        // start.
        rt.scheduler().delayedCall(
            2.0f, [text = Ref<Text>(ui->gateTriggerText.get()), animRef = Ref<Animator>(anim)] {
                if (text) text->object().setActive(false);
                if (animRef) animRef->setEnabled(false);
            });
    };

    // 1. Fire-rate gate; 2. otherwise a range gate.
    if (other.compareTag("gate")) {
        if (Gate* g = other.get<Gate>(); g && bothCoversBroken(*g)) {
            if (g->types == doorTypes::fireRateDoorPositive ||
                g->types == doorTypes::fireRateDoorNegative) {
                // The limit is tested before adding and the sum is not capped: at a rate of 29 a
                // gateValue of 15 adds 5 and gives 34. At 30 or more the rate stays as it is, but
                // the gate still disappears with its feedback.
                if (gc->fireRate < 30.0f) gc->fireRate += static_cast<float>(g->gateValue / 3);
                gateFeedback(other);
            } else if (g->types == doorTypes::rangeDoorPositive ||
                       g->types == doorTypes::rangeDoorNegative) {
                // Same limit as the fire rate, with a quarter of the value: a gateValue of 8 takes
                // a range of 20 to 22.
                if (gc->range < 30.0f) gc->range += static_cast<float>(g->gateValue / 4);
                gateFeedback(other);
            }
        }
    }

    // 3. Entering the medium-state station with stored cubes.
    if (other.compareTag("mediumState") && gc->mediumStateCubeTextValue > 0) {
        MediumPos* station = other.get<MediumPos>();
        if (station && station->Sliders) rt.tweens().scale(*station->Sliders, 0.0f, 0.7f);
        gc->mediumState = true;
        setActive(mediumStateCam, true);
        setActive(normalCam, false);
        // onFrame holds the follower's speed at zero in the station, so the carrier is drawn 2
        // units further in by a tween. The follower's own distance gets the same 2 units in the
        // delayed call below.
        if (carrier) rt.tweens().moveZ(*carrier, carrier->transform().position().z + 2.0f, 2.0f);
        // Move clamps local x to these limits from its next call on, which confines the runner to
        // the lopsided strip from -2.5 to 0.7. onContactExit widens it again.
        workingAreaPositive = 0.7f;
        workingAreaNegative = -2.5f;
        rt.scheduler().delayedCall(1.0f, [f = follower] {
            if (f) f->travelledDistance += 2.0f;
        });
        if (station && station->gunObj) {
            if (auto* stand = station->gunObj->get<ObjectPoolCube>()) stand->isMedium = true;
        }
        rt.tweens().moveX(object(), 0.0f, 0.3f);
        // In the station onFrame steers and zeroes the speed only while this is false; if it
        // stayed true, onFrame would return without doing either.
        gc->isMovePlayer = false;
        if (station) setActive(station->pipe, false);
    }

    // 4. The station's vacuum spins fast while the runner is in it.
    if (other.compareTag("mediumState")) {
        Object* parent = other.parent();
        LevelController* level = parent ? parent->get<LevelController>() : nullptr;
        // The list is tested for being empty before its first entry is read, and that entry may
        // itself be unset. Stored cubes play no part here, so this runs even when rule 3 did not.
        if (level && level->isFeminine && !level->vacuumStart.empty() && level->vacuumStart[0]) {
            if (auto* anim = level->vacuumStart[0]->get<Animator>())
                anim->setFloat("speed", 100.0f);
        }
    }

    // 5. Chest.
    if (other.compareTag("chest")) {
        if (explosionStarEffect) {
            Object* effect = scene().instantiate(
                *explosionStarEffect, other.transform().position() + Vec3(0.0f, 2.0f, 0.0f),
                identityQuat());
            effect->setActive(true);
        }
        setActive(audioObjects, true);
        rt.tweens().scale(other, 0.0f, 1.0f);
        // Offsets in the x-y plane around the runner: with the runner at (2, 1, 40) the first coin
        // starts at (0.5, 1, 40).
        static constexpr std::array<Vec2, 10> kChestCoins = {
            Vec2{-1.5f, 0.0f}, {1.5f, 0.0f},  {0.0f, 1.5f}, {0.0f, -1.5f}, {1.5f, -1.5f},
            {-1.5f, -1.5f},    {0.0f, -0.7f}, {0.0f, 0.7f}, {1.0f, 0.0f},  {-1.0f, 0.0f}};
        Vec3 here = transform().position();
        if (coins) {
            for (Vec2 o : kChestCoins)
                coins->GoMoneyGo(here + Vec3(o.x, o.y, 0.0f));
        }
        if (ui) setActive(ui->soldPanel, true);
        gc->money += 100.0f;
        if (ObjectPool* gun = poolOf(gc->glovesHand); gun && gun->giftObj) {
            if (auto* gift = gun->giftObj->get<GiftController>()) gift->isDoubleShoot = false;
        }
    }

    // 6. The first whole finish gate wins the level.
    if (other.get<FinishGateSystem>()) {
        GameManager::OnGameWin.raise();
        gc->tutorialValue = 1;
        store().setInt(keys::kTutorial, 1);
        // Writes the full amount, including the 75 of the latest cash pickup, which rule 9 adds
        // only after saving.
        store().setFloat(keys::kMoney, gc->money);
        if (ui) ui->isGameStart = false;
        if (Animator* hand = handAnimator(*gc)) {
            // The two running states are cleared so that handFinish is the one left set of the
            // three.
            hand->setBool("play", false);
            hand->setBool("mediumState", false);
            hand->setBool("handFinish", true);
        }
        setActive(complatedSound, true);
        setActive(gc->confettiPartical, true);
        setActive(normalCam, false);
        setActive(finalCam, true);
    }

    // 7. Finish points count the score.
    if (other.get<FinishPoint>() && final) {
        if (auto* finish = final->get<FinishController>()) finish->currentScore += 1;
    }

    // 8. Obstacles pull the runner back 10 units, once each.
    if (other.compareTag("obstacle")) {
        // Clearing the tag before the tween starts keeps a second touch of the same obstacle from
        // starting another pull-back while the first is still running.
        other.setTag(kUntagged);
        if (RoadFollower* f = follower.get()) {
            float d = f->travelledDistance;
            // Start and end are fixed at the moment of contact: from 42 the distance runs back to
            // 32 in half a second. Each tween step overwrites travelledDistance, so forward travel
            // added in between is lost.
            rt.tweens()
                .floatTween(d, d - 10.0f, 0.5f,
                            [fr = follower](float v) {
                                if (fr) fr->travelledDistance = v;
                            })
                .onComplete([fr = follower] {
                    if (fr) fr->speed = 10.0f;
                });
        }
    }

    // 9. Cash: the store gets the money as it was before this pickup.
    if (other.compareTag("cash")) {
        // With 200 in hand, 200 is stored and gc->money becomes 275. The 75 reaches the store at
        // the next cash pickup or at the win in rule 6.
        store().setFloat(keys::kMoney, gc->money);
        other.setActive(false);
        Vec3 here = transform().position();
        if (coins) coins->GoMoneyGo(here);
        gc->money += 75.0f;
        static constexpr std::array<Vec2, 4> kCashCoins = {
            Vec2{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, 1.5f}, {0.0f, -1.5f}};
        if (coins) {
            for (Vec2 o : kCashCoins)
                coins->GoMoneyGo(here + Vec3(o.x, o.y, 0.0f));
        }
    }

    // 10. Twist gate: the second character takes over with spread shots.
    if (other.compareTag("gate")) {
        // Rules 1 and 2 act on fire-rate and range types alone, so a twist gate arrives here
        // untouched by them.
        Gate* g = other.get<Gate>();
        if (g && g->types == doorTypes::twistDoor && bothCoversBroken(*g)) {
            other.setActive(false);
            ObjectPool* second = poolOf(gc->glovesHand);
            // The old hand has to be looked up before gc->player is replaced below; afterwards
            // child(0) would belong to the new model and the bullet settings would not come from
            // the old gun.
            Object* hand = gc->player ? gc->player->child(0) : nullptr;
            if (ObjectPool* first = hand ? hand->get<ObjectPool>() : nullptr; second && first) {
                second->bulletForce = first->bulletForce;
                second->fireBool = first->fireBool;
            }
            Ref<Object> particle;
            if (gc->upgradePartical && gc->glovesHand) {
                particle = Ref<Object>(scene().instantiate(
                    *gc->upgradePartical,
                    gc->glovesHand->transform().position() + Vec3(0.0f, 0.0f, 3.0f),
                    angleAxis(-90.0f, kRight)));
            }
            setActive(gc->player, false);
            // The new gun stays off during the swap and is enabled by the delayed call half a
            // second later, when the particle is hidden too.
            if (second) second->setEnabled(false);
            if (gc->glovesHand) {
                if (Object* model = gc->glovesHand->parent()) {
                    model->setActive(true);
                    // From here on gc->player means the new model, so handAnimator in rule 6 finds
                    // the second character's hand.
                    gc->player = Ref<Object>(model);
                    Quat q = gc->glovesHand->transform().rotation();
                    rt.tweens().rotateLocalAxisAdd(*model, Vec3(q.x, q.y, q.z - 360.0f), 1.0f);
                }
            }
            gc->adDoubleShoot = true;
            rt.scheduler().delayedCall(0.5f, [particle, gun = Ref<ObjectPool>(second)] {
                if (particle) particle->setActive(false);
                if (gun) gun->setEnabled(true);
            });
        }
    }
}

// Gives the view back to the normal camera once the cubes have run out while the runner is still
// inside the station. Contact goes on after that, so soHardValue lets the switch happen once.
void PlayerController::onContactStay(Object& other) {
    GameController* gc = GameController::instance.get();
    if (!gc || !other.compareTag("mediumState")) return;
    if (gc->mediumStateCubeTextValue <= 0 && soHardValue == 0) {
        setActive(mediumStateCam, false);
        setActive(normalCam, true);
        soHardValue = 1;
    }
}

// Takes back what rule 3 set up, but also runs when the runner passed through without cubes. The
// working area is set to the fixed range -5 to 5, not to the limits held before entry.
void PlayerController::onContactExit(Object& other) {
    GameController* gc = GameController::instance.get();
    if (!gc || !other.compareTag("mediumState")) return;
    gc->mediumState = false;
    setActive(normalCam, true);
    setActive(mediumStateCam, false);
    if (auto* touch = object().get<TouchInput>()) touch->setEnabled(true);
    gc->mediumStateCubeValue = 0;
    // With the count at zero, touching a station again does not start rule 3 until new cubes have
    // been stored.
    gc->mediumStateCubeTextValue = 0;
    gc->randomNumber = 0;
    if (MediumPos* station = other.get<MediumPos>(); station && station->gunObj) {
        if (auto* stand = station->gunObj->get<ObjectPoolCube>()) stand->isMedium = false;
    }
    gc->openedValue = 0;
    workingAreaPositive = 5.0f;
    workingAreaNegative = -5.0f;
    soHardValue = 1;
}

}  // namespace sawline
