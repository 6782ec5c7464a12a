#pragma once
// The station's gun stand, the gun the runner takes in hand at the medium-state station. It
// runs its shooting animation while the station is active, the pointer is held and stored cubes
// remain; each shot (an event of that animation) takes the oldest stored cube, puts it at the
// muzzle of the current gun level and sends it to the target's next hidden piece. Every shot
// is retired after range / bulletForce seconds and goes back to the end of the pool.

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;

class ObjectPoolCube : public Component {
  public:
    Ref<Object> firePoint;
    Ref<Object> bulletPrefab;  // made when no stored cube is left
    float bulletForce = 20.0f;
    float fireRate = 0.5f;
    float range = 200.0f;
    static inline Ref<ObjectPoolCube> instance;
    std::vector<Ref<Object>> bulletPool;  // stored cubes ready to shoot, oldest first
    bool fireBool = false;
    float animationSpeed = 0.0f;
    Ref<Object> openedObj;     // the target; its children are the hidden pieces
    Ref<Object> highlightObj;  // highlight around the target, with an Animator ("animPlay")
    bool isFire = true;
    Ref<Object> cupStand;
    bool isMedium = false;  // the runner stands in this station's trigger
    Ref<Object> normalGunObj;
    Ref<Object> miniGunObj;
    std::vector<Ref<Object>> firePoints;  // one muzzle per gun level
    Ref<Object> vacuumEnd;                // the pipe end, with the VacuumEndPos

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    void Shoot();
    void FireAnimationEvent() {}
    void ChangeFireRate(float newRate) { fireRate = newRate; }
    void ChangeRange(float newRange) { range = newRange; }

  private:
    Routine DisableBulletAfterDelay(Ref<Object> bullet, float delay);
    bool mayFire() const;
    Object* muzzle() const;
    Object* takeStoredCube();

    float nextFireTime = 0.0f;
};

}  // namespace sawline
