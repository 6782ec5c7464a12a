/*
 * Keeps a trail's point list up to date each frame and turns a point's age into width and colour.
 * A frame first drops expired points from the front, then, if emitting, appends the current world
 * position when it lies far enough from the last recorded one. Width and colour share one
 * normalised age, so both reach their end values together.
 */
#include "platform/trail.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace sawline {

float TrailRenderer::fraction(float age) const {
    // Avoids dividing by zero: with no lifetime, every age counts as expired.
    if (time <= 0.0f) return 1.0f;
    return std::clamp(age / time, 0.0f, 1.0f);
}

float TrailRenderer::widthAt(float age) const {
    return glm::mix(startWidth, endWidth, fraction(age));
}

Vec4 TrailRenderer::colorAt(float age) const {
    return glm::mix(startColor, endColor, fraction(age));
}

void TrailRenderer::onPrepare() {
    // Room for a point every frame at 60 frames per second, so that recording does not
    // allocate in play.
    if (time > 0.0f && time < 60.0f)
        points_.reserve(static_cast<std::size_t>(std::ceil(time * 60.0f)) + 2);
}

void TrailRenderer::onFrame() {
    double now = clock().timePrecise();
    // Points are in time order, so the expired ones are a prefix.
    double oldest = now - static_cast<double>(time);
    // With time 0.5 and now 10.0, a point stamped 9.5 stays and older ones go.
    auto firstAlive = std::find_if(points_.begin(), points_.end(),
                                   [oldest](const TrailPoint& p) { return p.time >= oldest; });
    points_.erase(points_.begin(), firstAlive);

    // Expiry has already run, so a trail that stops emitting still fades out.
    if (!emitting || time <= 0.0f) return;
    Vec3 here = transform().position();
    if (hasLast_ && glm::distance(last_, here) < minVertexDistance) return;
    points_.push_back({here, now});
    last_ = here;
    hasLast_ = true;
}

void registerTrailRenderer(Registry& r) {
    r.add<TrailRenderer>("TrailRenderer")
        .base<Renderer>(r)
        .field("time", &TrailRenderer::time, {.min = 0})
        .field("startWidth", &TrailRenderer::startWidth, {.min = 0})
        .field("endWidth", &TrailRenderer::endWidth, {.min = 0})
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance, {.min = 0})
        .field("emitting", &TrailRenderer::emitting)
        .field("material", &TrailRenderer::material);
}

}  // namespace sawline
