#pragma once
// Where the game's picture goes in the window's drawable: the game is portrait 9:16, and a
// drawable of any other shape shows it centred with bars on the long sides.

#include "platform/math.h"

namespace sawline {

inline constexpr float kPortraitAspect = 9.0f / 16.0f;

// A rectangle of drawable pixels, origin bottom-left (OpenGL's convention).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest rectangle of `aspect` (width / height) centred in a drawable of the given size;
// at least 1 x 1.
Viewport letterbox(int drawableWidth, int drawableHeight, float aspect = kPortraitAspect);

}  // namespace sawline
