/*
 * Derives a UI scale from the screen size, holds elements at anchor points of their parent's
 * rectangle and measures where they land. Canvas::size() works from the current screen, not the
 * transform, so UiAnchor::place() does not need fit() first. The corner functions read world
 * transforms, so after a resize they need both.
 */
#include "platform/ui_canvas.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/object.h"

namespace sawline {

float Canvas::scaleFactor() const {
    const Vec2 reference = referenceResolution;
    if (!(reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;  // rejected at load
    const Vec2 screen = input().screenSize();
    // A 720x1280 reference on a 1080x2400 screen gives min(1.875, 1.5) = 1.5.
    return std::min(screen.y / reference.y, screen.x / reference.x);
}

void UiAnchor::place() {
    const Object* parent = object().parent();
    if (!parent) return;
    Vec2 size{0.0f};
    Vec2 pivot{0.5f};
    if (const auto* rect = parent->get<RectTransform>()) {
        size = rect->size;
        pivot = rect->pivot;
    } else if (const auto* canvas = parent->get<Canvas>()) {
        size = canvas->size();
    }
    if (stretch) {
        // Done before the early return below, because an anchor equal to the pivot keeps a zero
        // offset while the parent's size changes.
        if (auto* own = object().get<RectTransform>(); own && own->size != size) own->size = size;
    }
    // With a 720x1280 parent and central pivot, anchor (0.5, 1) gives (0, 640); if the height
    // grows to 1600, the offset is 800 and only 160 is added.
    Vec2 offset = (anchor - pivot) * size;
    if (offset == applied_) return;
    Transform& t = transform();
    t.setLocalPosition(t.localPosition() + Vec3(offset - applied_, 0.0f));
    applied_ = offset;
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    Vec2 screen = input().screenSize();
    return s > 0.0f ? screen / s : referenceResolution;
}

void Canvas::fit() {
    Vec2 screen = input().screenSize();
    float s = scaleFactor();
    Transform& t = transform();
    t.setPositionAndRotation(Vec3(screen * 0.5f, 0.0f), identityQuat());
    // Cancel any parent scale so the world scale is exactly the fit.
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
    // An axis the parent scales to zero cannot be cancelled, so it takes the fit undivided.
    auto divide = [](float a, float b) { return b == 0.0f ? a : a / b; };
    t.setLocalScale({divide(s, parentScale.x), divide(s, parentScale.y), divide(s, parentScale.z)});
}

std::array<Vec2, 4> screenCorners(const Object& object) {
    Vec2 size{0.0f};
    Vec2 pivot{0.5f};
    if (const auto* rect = object.get<RectTransform>()) {
        size = rect->size;
        pivot = rect->pivot;
    } else if (const auto* canvas = object.get<Canvas>()) {
        size = canvas->size();
    }
    const Transform& t = object.transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    Vec3 scale = t.lossyScale();
    Vec2 lo = -pivot * size;
    Vec2 hi = (Vec2(1.0f) - pivot) * size;
    auto at = [&](float x, float y) {
        Vec3 p = position + rotation * (scale * Vec3(x, y, 0.0f));
        return Vec2(p);
    };
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

ScreenRect screenRect(const Object& object) {
    std::array<Vec2, 4> c = screenCorners(object);
    // Starting from a real corner keeps the origin out of the bounds.
    ScreenRect r{c[0], c[0]};
    for (const Vec2& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

}  // namespace sawline
