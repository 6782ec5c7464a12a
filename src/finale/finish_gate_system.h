#pragma once
// One finish gate: shows its remaining value, which saws lower, and breaks open once the value
// is zero or below, letting the runner through to the next gate.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Text;

class FinishGateSystem : public Component {
  public:
    Ref<Object> partical;         // break effect, switched on when the gate breaks
    Ref<Object> finishPlane;      // hidden when the gate breaks
    Ref<Object> finishArea;       // hidden when the gate breaks
    Ref<Object> finishMoneyCube;  // carries a rigid body; dropped when the gate breaks
    int finishGateValue = 0;
    bool isBroken = false;
    Ref<Text> finishValueText;

    void onFrame() override;

  private:
    void Break();
};

}  // namespace sawline
