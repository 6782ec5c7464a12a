#pragma once
// The entrance (or the end) of a bonus road: the road the runner switches to, the object it
// activates on the way in, and the level a runner must be above for the road to open.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Registry;
class RoadPath;

class BonusRoadController : public Component {
  public:
    Ref<Object> endGateObject;  // activated when the runner switches onto the bonus road

  private:
    bool endGate = false;  // true on the object at the end of a bonus road
    int neededLevel = 0;   // the road opens for a runner whose level is above this

  public:
    Ref<RoadPath> BonusPath;  // the road to switch to (at an end: the road to return to)

    int ReturnNeedLevelValue() const { return neededLevel; }
    bool EndGate() const { return endGate; }

  private:
    friend void registerScenery(Registry& r);
};

}  // namespace sawline
