#pragma once
// The textures materials name, made in code: "road_stripes" (asphalt with white edge lines and
// a dashed centre line, u across the road, v along it), "saw_teeth" (a steel blade with a
// toothed rim, for the lathe-made discs: u around, v from the centre out) and "grass" (a mown
// meadow for ground planes, repeating kGroundRepeats times across a plane's texture). A texture
// multiplies the material colour, so materials that use one are tinted white or light.
//
// Road meshes give v from 0 at the road's start to 1 at its end, so the road texture repeats
// kRoadRepeats times along it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace sawline {

inline constexpr float kRoadRepeats = 40.0f;
inline constexpr float kGroundRepeats = 250.0f;

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top-down
    Vec2 uvScale{1.0f};              // how often it repeats across the texture coordinates
};

// The image of a texture name; a name the game does not know gives a 1 x 1 white image (the
// material shows its plain colour).
TextureImage proceduralTexture(std::string_view name);

}  // namespace sawline
