#pragma once
// The medium-state station's trigger: shows how many stored cubes are available, and carries
// the pipe, gun and meter group that the runner's contact rules switch on arrival.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Text;

class MediumPos : public Component {
  public:
    Ref<Object> pipe;
    Ref<Text> mediumStateText;
    Ref<Object> gunObj;  // the station gun, with an ObjectPoolCube
    Ref<Object> Sliders;

    void onFrame() override;
};

}  // namespace sawline
