#include "render/viewport.h"

#include <algorithm>
#include <cmath>

namespace sawline {

Viewport letterbox(int drawableWidth, int drawableHeight, float aspect) {
    int w = std::max(drawableWidth, 1);
    int h = std::max(drawableHeight, 1);
    if (!(aspect > 0.0f)) aspect = kPortraitAspect;
    Viewport v;
    float wide = static_cast<float>(w) / static_cast<float>(h);
    if (wide > aspect) {
        // Wider than the picture: bars left and right.
        v.height = h;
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
