/*
 * Converts the follower's travelled distance into a clamped share of the way to the finish, and
 * drives the bar and marker from it.
 */
#include "presentation/level_progress.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/path.h"
#include "platform/ui_image.h"

namespace sawline {

void LevelProgress::onFrame() {
    const RoadFollower* f = follower.get();
    const RoadPath* road = f ? f->path.get() : nullptr;
    if (!road || !finish) return;
    // A new road takes the distance travelled at that moment as its start.
    if (road != path_) {
        path_ = road;
        start_ = f->travelledDistance;
        goal_ = road->closestDistanceAlongPath(finish->transform().position());
    }
    float span = goal_ - start_;
    // Start 10, goal 110 and travelled 35 give 0.25, which puts the default marker at x = -100. A
    // goal at or behind the start gives 0.
    progress_ = span > 0.0f ? std::clamp((f->travelledDistance - start_) / span, 0.0f, 1.0f) : 0.0f;
    if (Image* bar = fill.get()) bar->setFillAmount(progress_);
    if (Object* m = marker.get()) {
        Vec3 p = m->transform().localPosition();
        p.x = markerFrom + (markerTo - markerFrom) * progress_;
        m->transform().setLocalPosition(p);
    }
}

}  // namespace sawline
