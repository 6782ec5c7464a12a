#pragma once
// The UI's icons, drawn in code as signed distance functions so the atlas can hold them as
// distance fields like the glyphs (crisp at any size, one colour each, drawn by the same
// program): "gear", "sound", "vibrate", "hand", "bolt", "range", "saw", "star", "retry",
// "next" and "coin_mark" (the emblem struck on a coin).

#include <span>
#include <string_view>

#include "platform/math.h"

namespace sawline {

// The names of every icon, in atlas order.
std::span<const std::string_view> iconNames();

// Signed distance from `p` to the edge of icon `index` (of iconNames()), negative inside. The
// icon fills [-1, 1] in x and y (y up) and stays about 0.05 inside it.
float iconDistance(std::size_t index, Vec2 p);

}  // namespace sawline
