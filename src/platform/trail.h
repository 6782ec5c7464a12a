#pragma once
// A ribbon behind a moving object. While enabled and on an active object, the trail records
// its object's world position once per frame (when it has moved at least minVertexDistance
// from the last recorded point, and while `emitting`) and drops points older than `time`
// seconds of game time. Switching the trail off keeps its points but stops recording and
// drawing; `clear()` removes them.

#include <span>
#include <vector>

#include "platform/renderers.h"

namespace sawline {

class Registry;

struct TrailPoint {
    Vec3 position{0.0f};
    double time = 0.0;  // game time when recorded
};

class TrailRenderer : public Renderer {
  public:
    float time = 0.5f;  // seconds a point lives
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Material material;

    // Oldest first.
    std::span<const TrailPoint> points() const { return points_; }
    void clear() {
        points_.clear();
        hasLast_ = false;
    }

    // Width and colour of a point `age` seconds old: start values at the newest point, end
    // values where points expire.
    float widthAt(float age) const;
    Vec4 colorAt(float age) const;

    void onFrame() override;

  protected:
    void onPrepare() override;

  private:
    float fraction(float age) const;
    std::vector<TrailPoint> points_;
    // The last recorded position, kept after its point expires so that a trail standing
    // still stays empty.
    Vec3 last_{0.0f};
    bool hasLast_ = false;
};

void registerTrailRenderer(Registry& r);

}  // namespace sawline
