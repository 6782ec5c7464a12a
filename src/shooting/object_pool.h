#pragma once
// The hand gun: drives its object's firing animation from the run state, and fires saws when
// the animation calls Shoot. A single shot reuses the oldest withdrawn saw once more than five
// wait in the pool; a triple shot always makes three. Each saw is withdrawn after range /
// bulletForce seconds of game time, which with no drag is `range` units of flight.

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Animator;

class ObjectPool : public Component {
  public:
    std::vector<Ref<Object>> firePoints;  // muzzles of the triple shot (entries 0 and 1)
    Ref<Object> firePoint;                // muzzle of the single shot
    Ref<Object> bulletPrefab;
    Ref<Object> gameController;
    std::vector<Ref<Object>> bulletPrefabList;  // one saw template per saw upgrade
    Ref<Object> bulletPrefabTwo;
    Ref<Object> bulletPrefabThree;
    float bulletForce = 20.0f;
    static inline Ref<ObjectPool> instance;
    float nextFireTime = 0.0f;
    bool fireBool = false;
    float animationSpeed = 0.0f;
    int counter = 0;
    Ref<Object> giftObj;
    float angle = 0.0f;

    // Withdrawn saws waiting for reuse, oldest first.
    const std::vector<Ref<Object>>& pool() const { return bulletPool; }

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    void Shoot();
    void FireAnimationEvent() {}
    void ChangeFireRate(float newRate);
    void ChangeRange(float newRange);

  private:
    Routine DisableBulletAfterDelay(Ref<Object> bullet, float delay);
    Object* spawn(const Object& muzzle);
    const Object* sawTemplate() const;
    static void launch(Object& bullet, float force, bool resetVelocity);

    std::vector<Ref<Object>> bulletPool;
    std::size_t made_ = 0;  // saws this gun has instantiated
};

// Writes the fire rate to the log every frame; nothing else.
class Movement : public Component {
  public:
    Ref<ObjectPool> objectPool;
    Ref<Object> bulletSpawnPoint;
    float bulletSpeed = 10.0f;

    void onFrame() override;
    void onContactEnter(Object& other) override;
};

}  // namespace sawline
