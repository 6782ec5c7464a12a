#pragma once
// Runs the medium-state station once the runner has stopped there: puts the station gun in the
// runner's hand and swings the vacuum into place, watches the target's hidden pieces, and ends
// the visit with success (every piece shown: target and cup stand vanish, the treasure chest
// appears) or failure (no stored cube left: the gun is dropped, the try-harder message shows).
// While the player fires, the vacuum pulses.

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class ObjectPoolCube;

class LevelController : public Component {
  public:
    Ref<Object> pipeEndTransform;
    static inline Ref<LevelController> instance;
    std::vector<Ref<Object>> vacuum;       // vacuum models, one per gun variant
    std::vector<Ref<Object>> vacuumStart;  // station guns, one per gun variant
    bool isMove = false;                   // the gun is in hand for this visit
    Ref<Object> pipeObJ;
    float vacuumXvalue = 0.0f;
    float vacuumYvalue = 0.0f;
    bool areAllActive = false;
    Ref<Object> treasureChest;
    int vacuumStarValue = 0;  // 0: the normal gun, otherwise the mini gun
    Ref<Object> player;
    int soHardValue = 0;
    bool isFeminine = false;

    void onBegin() override;
    void onFrame() override;

    bool AreAllChildrenActive(Object* parentObject);
    void VacuumCleanerEffect();

  private:
    Object* gun() const;
    Object* vacuumModel() const;
    ObjectPoolCube* gunStand() const;
    void OutOfCubes();
    void TakeGun();
    void TargetComplete();
    void SetGunShooting(bool on);
};

}  // namespace sawline
