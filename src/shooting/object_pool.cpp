/*
 * Steers the gun's animator every frame and, when Shoot is called, launches either one saw or
 * three. A launched saw flies for a time worked out from the range, then is switched off and
 * appended to bulletPool; the single shot takes reused saws from the front, while the triple shot
 * makes new ones. Rate and range come from the controller on the gameController object, the medium
 * state and triple-shot flags from GameController::instance.
 */
#include "shooting/object_pool.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/rigidbody.h"
#include "platform/scene.h"
#include "shooting/game_controller.h"
#include "shooting/ui_manager.h"

namespace sawline {

namespace {
// Gives null both when the reference is empty and when the object has no GameController, so
// callers need one test.
GameController* controllerOf(const Ref<Object>& o) {
    return o ? o->get<GameController>() : nullptr;
}
}  // namespace

void ObjectPool::onCreate() {
    instance = Ref<ObjectPool>(this);
}

void ObjectPool::onBegin() {
    bulletPool.clear();
    // Room for a steady stream of reused saws without growing during play.
    bulletPool.reserve(64);
}

void ObjectPool::onFrame() {
    Animator* anim = object().get<Animator>();
    GameController* shared = GameController::instance.get();
    GameController* gc = controllerOf(gameController);
    UIManager* ui = UIManager::Instance(scene());
    if (!anim || !shared || !gc || !ui) return;
    bool held = input().pointerHeld();
    anim->setBool("play", ui->isGameStart && !shared->mediumState && held);
    if (shared->mediumState) {
        anim->setBool("play", false);
        anim->setBool("mediumState", true);
    }
    // The animation speeds up with the fire rate: a rate of 5 gives 1.5, and a rate of 0 still
    // plays at normal speed.
    animationSpeed = gc->fireRate / 10.0f + 1.0f;
    anim->setFloat("speed", animationSpeed);
    log().write("Animasyon hız", animationSpeed);
    if (clock().time() >= nextFireTime && ui->isGameStart) {
        nextFireTime = clock().time() + 1.0f / gc->fireRate;
        log().write("Fire rate nie değişmiyor");
    }
    // Letting go clears the animator's flags, but not in the medium state, where the animation
    // goes on without a held pointer.
    if (!held && !shared->mediumState) {
        anim->setBool("play", false);
        anim->setBool("mediumState", false);
        anim->setBool("changeMiniGun", false);
    }
}

const Object* ObjectPool::sawTemplate() const {
    if (bulletPrefabList.empty()) return nullptr;
    // A stored purchase count outside the list (a damaged store) picks the nearest template
    // instead of reading past the list.
    int index = GameController::instance ? GameController::instance->pressBuySaw : 0;
    // The empty-list test above has to come first: with no templates the upper bound would be -1,
    // below the lower one, which std::clamp does not allow.
    index = std::clamp(index, 0, static_cast<int>(bulletPrefabList.size()) - 1);
    return bulletPrefabList[static_cast<std::size_t>(index)].get();
}

// Makes a new saw at the muzzle's position and rotation, or returns null without a template. Room
// grows by doubling the number made: with a capacity of 64, the 65th saw reserves 130.
Object* ObjectPool::spawn(const Object& muzzle) {
    const Object* original = sawTemplate();
    if (!original) return nullptr;
    // Every saw may come back to the pool: its room is made with the saw, not when it returns.
    if (++made_ > bulletPool.capacity()) bulletPool.reserve(2 * made_);
    const Transform& m = muzzle.transform();
    return scene().instantiate(*original, m.position(), m.rotation());
}

// The direction is read from the saw's own transform, so the saw must be placed and turned before
// this call. Resetting the velocity keeps a reused saw from adding its last flight's motion to the
// new push.
void ObjectPool::launch(Object& bullet, float force, bool resetVelocity) {
    if (auto* body = bullet.get<Rigidbody>()) {
        if (resetVelocity) body->setVelocity(Vec3(0.0f));
        body->addImpulse(bullet.transform().forward() * force);
    }
}

void ObjectPool::Shoot() {
    UIManager* ui = UIManager::Instance(scene());
    GameController* shared = GameController::instance.get();
    GameController* gc = controllerOf(gameController);
    if (!ui || !shared || !gc || !ui->isGameStart || !input().pointerHeld()) return;
    // Distance over push gives the flight time: range 20 with force 10 means 2 s. This matches the
    // distance flown when the saw's mass is 1 and nothing slows it.
    float delay = gc->range / bulletForce;

    if (!shared->adDoubleShoot) {
        Object* muzzle = firePoint.get();
        if (!muzzle) return;
        Object* bullet = nullptr;
        // Reuse starts at six waiting saws and leaves at least five behind, so a saw just returned
        // is not the next one fired.
        if (bulletPool.size() > 5) {
            Ref<Object> oldest = std::move(bulletPool.front());
            bulletPool.erase(bulletPool.begin());
            bullet = oldest.get();
            // A handle whose object is gone has already left the pool; the shot is then dropped by
            // the null test below.
            if (bullet) {
                bullet->transform().setPositionAndRotation(muzzle->transform().position(),
                                                           muzzle->transform().rotation());
                bullet->setActive(true);
            }
            fireBool = true;
        } else {
            bullet = spawn(*muzzle);
            fireBool = false;
        }
        if (!bullet) return;
        launch(*bullet, bulletForce, true);
        startRoutine(DisableBulletAfterDelay(Ref<Object>(bullet), delay));
        return;
    }

    // Two muzzles serve three saws: the first fires one turned by -angle, the second fires one
    // turned by +angle and one straight ahead.
    if (firePoints.size() < 2 || !firePoints[0] || !firePoints[1]) return;
    Object* a = spawn(*firePoints[0]);
    Object* b = spawn(*firePoints[1]);
    Object* c = spawn(*firePoints[1]);
    if (!a || !b || !c) return;
    a->transform().rotate(kUp, -angle, Space::self);
    b->transform().rotate(kUp, angle, Space::self);
    launch(*a, bulletForce, false);
    launch(*b, bulletForce, true);
    launch(*c, bulletForce, false);
    startRoutine(DisableBulletAfterDelay(Ref<Object>(a), delay));
    startRoutine(DisableBulletAfterDelay(Ref<Object>(b), delay));
    startRoutine(DisableBulletAfterDelay(Ref<Object>(c), delay));
}

// The handle is taken by value because the routine has to keep it across the wait. If the saw is
// gone by then, nothing enters the pool.
Routine ObjectPool::DisableBulletAfterDelay(Ref<Object> bullet, float delay) {
    co_await wait(delay);
    if (!bullet) co_return;
    bullet->setActive(false);
    bulletPool.push_back(std::move(bullet));
}

void ObjectPool::ChangeFireRate(float newRate) {
    if (GameController* gc = controllerOf(gameController)) gc->fireRate = newRate;
}

// Applies from the next shot on; saws already in flight keep the delay worked out when they were
// fired.
void ObjectPool::ChangeRange(float newRange) {
    if (GameController* gc = controllerOf(gameController)) gc->range = newRange;
}

void Movement::onFrame() {
    if (GameController* gc = GameController::instance.get())
        log().write("Fire rate değeri ", gc->fireRate);
}

void Movement::onContactEnter(Object& other) {
    // Gates are recognised and left alone.
    (void)other.compareTag("gate");
}

}  // namespace sawline
