/*
 * Clamps the drawable's aspect into the allowed range, fills the limiting side and derives the
 * other from the clamped aspect.
 */
#include "render/viewport.h"

#include <algorithm>
#include <cmath>

namespace sawline {

Viewport letterbox(int drawableWidth, int drawableHeight, float widest, float narrowest) {
    int w = std::max(drawableWidth, 1);
    int h = std::max(drawableHeight, 1);
    // Written as a negation so that NaN also falls back to the default.
    if (!(widest > 0.0f)) widest = kPortraitAspect;
    if (!(narrowest > 0.0f) || narrowest > widest) narrowest = widest;
    Viewport v;
    float wide = static_cast<float>(w) / static_cast<float>(h);
    float aspect = std::clamp(wide, narrowest, widest);
    if (wide > aspect) {
        // Wider than the picture: bars left and right.
        v.height = h;
        // At 1920 x 1080 with the default range, 1080 * 0.5625 = 607.5 rounds to 608, leaving x at
        // 656.
        v.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * aspect)), 1, w);
    } else {
        // Taller (or exact): bars top and bottom.
        v.width = w;
        v.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) / aspect)), 1, h);
    }
    v.x = (w - v.width) / 2;
    v.y = (h - v.height) / 2;
    return v;
}

}  // namespace sawline
