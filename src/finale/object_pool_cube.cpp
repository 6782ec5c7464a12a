/*
 * Keeps a queue of reusable cubes and turns each accepted Shoot call into one reused or newly made
 * cube. onFrame only updates animators and a timer, while Shoot does the firing after mayFire,
 * isMedium and the muzzle have been checked. A cube leaves bulletPool when shot and returns
 * through DisableBulletAfterDelay, so it is not handed out twice while in flight. LevelController
 * writes isFire, which stops the firing once no hidden piece remains.
 */
#include "finale/object_pool_cube.h"

#include "finale/vacuum_end_pos.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "shooting/breakable_obj.h"
#include "shooting/game_controller.h"
#include "shooting/object_parts.h"
#include "shooting/ui_manager.h"

namespace sawline {

namespace {
constexpr float kStoredCubeScale = 0.45f;
constexpr float kNewCubeScale = 0.75f;
constexpr int kShotLayer = 10;
constexpr float kFlightToPiece = 0.2f;
}  // namespace

void ObjectPoolCube::onCreate() {
    instance = Ref<ObjectPoolCube>(this);
}

void ObjectPoolCube::onBegin() {
    bulletPool = {};
    bulletPool.reserve(countPieces(scene()));
    parts::setBool(highlightObj.get(), "animPlay", true);
}

void ObjectPoolCube::onFrame() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (gc->mediumState) parts::setBool(highlightObj.get(), "animPlay", true);
    // The player model's firing speed belongs to the hand gun during the run; this gun sets it
    // only while the station is active, so the order the two run in never slows the hand gun.
    if (gc->mediumState && gc->player)
        parts::setFloat(gc->player->child(0), "speed", animationSpeed);
    // At the default fireRate of 0.5 this gives 0.5 / 10 + 1 = 1.05.
    animationSpeed = fireRate / 10.0f + 1.0f;
    parts::setBool(&object(), "shoot", mayFire());
    UIManager* ui = UIManager::Instance(scene());
    float now = clock().time();
    // This timer paces only the log line, every 1 / 0.5 = 2 seconds at the default rate; Shoot
    // does not consult it.
    if (now >= nextFireTime && ui && ui->isGameStart) {
        nextFireTime = now + 1.0f / fireRate;
        log().write("Fire rate nie değişmiyor");
    }
}

void ObjectPoolCube::Shoot() {
    GameController* gc = GameController::instance.get();
    if (!gc || !mayFire() || !isMedium) return;
    // The muzzle is found before a cube is taken, because returning early after takeStoredCube
    // would lose that cube from the pool.
    Object* m = muzzle();
    if (!m) return;
    Vec3 at = m->transform().position();
    Quat facing = m->transform().rotation();
    Object* shot = takeStoredCube();
    if (shot) {
        shot->transform().setPositionAndRotation(at, facing);
        shot->setActive(true);
        parts::showMesh(*shot, true);
        shot->transform().setLocalScale(Vec3(kStoredCubeScale));
        shot->setLayer(kShotLayer);
        parts::release(*shot);
        // An index outside the target's children skips the flight, but the cube is still retired
        // below.
        int next = gc->randomNumber;
        if (openedObj && next >= 0 && next < openedObj->childCount()) {
            parts::showTrail(*shot, false);
            Vec3 piece = openedObj->child(next)->transform().position();
            runtime().tweens().move(*shot, piece, kFlightToPiece);
        }
        fireBool = true;
    } else {
        if (!bulletPrefab) return;
        shot = scene().instantiate(*bulletPrefab, at, facing);
        shot->transform().setLocalScale(Vec3(kNewCubeScale));
        shot->setActive(true);
        parts::showMesh(*shot, true);
        fireBool = false;
    }
    if (auto* body = shot->get<Rigidbody>()) body->setVelocity(Vec3(0.0f));
    parts::showTrail(*shot, false);
    // With the defaults this is 200 / 20 = 10 seconds, well beyond the 0.2 second flight.
    startRoutine(DisableBulletAfterDelay(Ref<Object>(shot), range / bulletForce));
}

Routine ObjectPoolCube::DisableBulletAfterDelay(Ref<Object> bullet, float delay) {
    co_await wait(delay);
    // The cube can be destroyed during the wait, so the handle is tested before use. Cubes made
    // from the prefab come back here too, which lets the pool grow.
    if (!bullet) co_return;
    bullet->setActive(false);
    bulletPool.push_back(std::move(bullet));
}

bool ObjectPoolCube::mayFire() const {
    const GameController* gc = GameController::instance.get();
    return gc && gc->mediumState && input().pointerHeld() && gc->mediumStateCubeTextValue >= 1 &&
           isFire;
}

Object* ObjectPoolCube::muzzle() const {
    // Without a pipe end or its VacuumEndPos the level falls back to 0. A level with no entry in
    // firePoints gives null, and Shoot then does nothing.
    const VacuumEndPos* end = vacuumEnd ? vacuumEnd->get<VacuumEndPos>() : nullptr;
    int level = end ? end->gunNumber : 0;
    if (level < 0 || level >= static_cast<int>(firePoints.size())) return nullptr;
    return firePoints[static_cast<std::size_t>(level)].get();
}

// The oldest stored cube; cubes destroyed meanwhile are dropped on the way.
Object* ObjectPoolCube::takeStoredCube() {
    while (!bulletPool.empty()) {
        Ref<Object> cube = std::move(bulletPool.front());
        bulletPool.erase(bulletPool.begin());
        if (cube) return cube.get();
    }
    return nullptr;
}

}  // namespace sawline
