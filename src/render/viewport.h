#pragma once
// Where the game's picture goes in the window's drawable: the game is portrait, from 9:16 to
// the 9:21 of tall phones; a drawable in that range is the picture, and one of any other shape
// shows the nearest of those shapes centred with bars on the long sides (a desktop window
// wider than 9:16 gets bars left and right).

#include "platform/math.h"

namespace sawline {

inline constexpr float kPortraitAspect = 9.0f / 16.0f;  // the widest picture
inline constexpr float kTallestAspect = 9.0f / 21.0f;   // the narrowest

// A rectangle of drawable pixels, origin bottom-left (OpenGL's convention).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest rectangle centred in a drawable of the given size whose aspect (width / height)
// lies between `narrowest` and `widest`; at least 1 x 1.
Viewport letterbox(int drawableWidth, int drawableHeight, float widest = kPortraitAspect,
                   float narrowest = kTallestAspect);

}  // namespace sawline
