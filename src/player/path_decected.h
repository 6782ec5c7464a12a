#pragma once
// Finds the road under the runner and hands it to the runner's road follower, once.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class RoadFollower;

class PathDecected : public Component {
  public:
    Ref<RoadFollower> activePath;

    void onCreate() override;
    void onFrame() override;
};

}  // namespace sawline
