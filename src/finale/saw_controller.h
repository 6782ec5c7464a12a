#pragma once
// The contact behaviour of every saw the hand gun fires. A saw leaving the lane is switched
// off; a saw touching something applies every rule that matches, in order, and each rule that
// applies switches it off: obstacles stop it, finish gates lose value, breakable blocks shed
// cubes toward the vacuum, gates lose their top and then bottom covers and then gain value,
// gifts fill their meter, and saw traps just stop it.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Object;
class GameController;

class SawController : public Component {
  public:
    void onFrame() override;
    void onContactEnter(Object& other) override;

    // Switches `obj` off after `delay` seconds of game time.
    Routine ActivateObject(Ref<Object> obj, float delay);

  private:
    void SwitchOff();
    Object* HitEffect(const Object& at);
    void Pulse();
    void HitObstacle(Object& other);
    void HitFinishGate(Object& other);
    void HitBreakable(Object& other);
    void HitGate(Object& other);
    void HitGift(Object& other);
    void KnockOff(Object& cube);
    static void Throb(Object& target);
    bool coinFlip();
};

}  // namespace sawline
