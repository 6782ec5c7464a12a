#pragma once
// Coin flights: a money icon flies from a point of the 3D world to the HUD's money counter,
// and the counter pulses when it arrives. The contact rules start one flight per coin.

#include "platform/copy_pool.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/singleton.h"

namespace sawline {

class Object;
class Camera;
class Registry;

class MoneyToUI : public Singleton<MoneyToUI> {
  private:
    Ref<Camera> mainCam;       // maps world points to screen points
    Ref<Object> activeObject;  // template of the flying icon
    Ref<Object> targetPos;     // the counter icon: parent and destination of every flight
    Vec3 moneyBarScale{1.0f, 1.0f, 1.0f};  // the counter icon's resting scale
    CopyPool icons_;                       // flying icons, reused once landed

  public:
    // One icon flight from the world position `initPos`.
    void GoMoneyGo(Vec3 initPos);

  private:
    friend void registerRewards(Registry& r);
    void PulseCounter();
};

}  // namespace sawline
