#pragma once
// The run's progress bar: the share of the road from where the runner stood when the scene
// began to the finish zone, as the fill of a bar, with an optional marker riding along it. The
// finish's distance along the road is found once for each road the runner follows.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Image;
class Object;
class RoadFollower;
class RoadPath;

class LevelProgress : public Component {
  public:
    Ref<RoadFollower> follower;  // the runner's carrier
    Ref<Object> finish;          // where the bar is full
    Ref<Image> fill;             // a horizontal fill
    Ref<Object> marker;          // moved from markerFrom to markerTo (local x) as it fills
    float markerFrom = -200.0f;
    float markerTo = 200.0f;

    void onFrame() override;

    // 0 at the start, 1 at the finish.
    float progress() const { return progress_; }

  private:
    const RoadPath* path_ = nullptr;
    float start_ = 0.0f;
    float goal_ = 0.0f;
    float progress_ = 0.0f;
};

}  // namespace sawline
