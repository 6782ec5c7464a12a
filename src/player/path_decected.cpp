#include "player/path_decected.h"

#include <limits>

#include "platform/object.h"
#include "platform/path.h"
#include "platform/physics.h"
#include "platform/runtime.h"

namespace sawline {

void PathDecected::onCreate() {
    activePath = Ref<RoadFollower>(object().getInParent<RoadFollower>());
}

void PathDecected::onFrame() {
    // Straight down from two units ahead; anything that belongs to no road is ignored and
    // tried again next frame.
    Vec3 origin = transform().position() + 2.0f * transform().forward();
    auto hit = runtime().physics().raycast(origin, Vec3(0.0f, -1.0f, 0.0f),
                                           std::numeric_limits<float>::infinity());
    if (!hit || !hit->object) return;
    RoadPath* road = hit->object->getInParent<RoadPath>();
    if (!road) return;
    if (activePath) activePath->setPath(road);
    setEnabled(false);
}

}  // namespace sawline
