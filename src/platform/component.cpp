/*
 * Connects a component to its scene and the runtime's services. The service accessors go from
 * object_ to its scene and on to the runtime, so object_ must be set before they are used. Timed
 * work goes to the scheduler with the current precise clock time.
 */
#include "platform/component.h"

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
Runtime& Component::runtime() const {
    return object_->scene().runtime();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, so the scene sees the new value; without an object only the flag
    // changes.
    if (object_) object_->scene().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // Can be false while enabled_ is true, for instance on an inactive object.
    return effectiveEnabled_;
}

Clock& Component::clock() const {
    return runtime().clock();
}
Input& Component::input() const {
    return runtime().input();
}
Log& Component::log() const {
    return runtime().log();
}
Random& Component::random() const {
    return runtime().random();
}
KeyValueStore& Component::store() const {
    return runtime().store();
}

void Component::startRoutine(Routine routine) {
    if (!object_->activeInHierarchy()) {
        log().write("Coroutine couldn't be started because the object \"" + object_->name() +
                    "\" is inactive");
        return;
    }
    Runtime& rt = runtime();
    rt.scheduler().startRoutine(*this, std::move(routine), rt.clock().timePrecise(),
                                rt.clock().frameCount());
}

// Unlike startRoutine, this passes the call to the scheduler even while the object is inactive.
void Component::invokeRepeating(float delay, float interval, InplaceFunction<void()> op) {
    Runtime& rt = runtime();
    rt.scheduler().invokeRepeating(*this, delay, interval, std::move(op), rt.clock().timePrecise());
}

}  // namespace sawline
