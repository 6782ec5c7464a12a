#include "render/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sawline {

namespace {

// Repeatable value noise from the texel position.
float grain(int x, int y) {
    auto h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

void put(TextureImage& img, int x, int y, Vec3 c) {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                     static_cast<std::size_t>(x)) *
                    4;
    for (int k = 0; k < 3; ++k)
        img.rgba[i + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    img.rgba[i + 3] = 255;
}

// Coverage of [lo, hi] at t with a soft edge `soft` wide.
float band(float t, float lo, float hi, float soft) {
    return std::clamp(std::min(t - lo, hi - t) / soft + 0.5f, 0.0f, 1.0f);
}

TextureImage roadStripes() {
    TextureImage img{256, 256, {}, {1.0f, kRoadRepeats}};
    img.rgba.resize(256 * 256 * 4);
    const Vec3 asphalt{0.30f, 0.31f, 0.35f};
    const Vec3 paint{0.96f, 0.96f, 0.92f};
    for (int y = 0; y < img.height; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
        for (int x = 0; x < img.width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            float n = 0.9f + 0.1f * grain(x, y) + 0.04f * grain(x / 8, y / 8);
            Vec3 c = asphalt * n;
            float soft = 1.5f / static_cast<float>(img.width);
            float edges = std::max(band(u, 0.045f, 0.075f, soft), band(u, 0.925f, 0.955f, soft));
            float dash = band(u, 0.49f, 0.51f, soft) * band(v, 0.05f, 0.55f, 1.5f / 256.0f);
            c = glm::mix(c, paint, std::max(edges, dash));
            put(img, x, y, c);
        }
    }
    return img;
}

TextureImage sawTeeth() {
    // Lathe discs map v = 0 to the cap's centre and 1/3 to its rim (then the side and the other
    // cap); u runs once around.
    TextureImage img{256, 128, {}, {1.0f, 1.0f}};
    img.rgba.resize(256 * 128 * 4);
    const int teeth = 24;
    for (int y = 0; y < img.height; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
        // Distance from the centre as a fraction of the radius, on either cap.
        float r = v < 1.0f / 3.0f ? v * 3.0f : (v > 2.0f / 3.0f ? (1.0f - v) * 3.0f : 1.0f);
        for (int x = 0; x < img.width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            float phase = std::fmod(u * static_cast<float>(teeth), 1.0f);
            // A sawtooth edge: each tooth's tip leans the way the blade spins.
            float tip = 0.80f + 0.16f * phase;
            Vec3 steel = Vec3(0.86f, 0.88f, 0.92f) * (0.92f + 0.08f * grain(x, y));
            Vec3 c = steel;
            if (r > tip) c = Vec3(0.35f, 0.36f, 0.40f);             // the gap between teeth
            if (r > 0.74f && r <= tip) c = Vec3(1.0f, 1.0f, 1.0f);  // bright cutting edge
            if (r < 0.30f) c = Vec3(0.45f, 0.46f, 0.5f);            // the hub plate
            float ring = std::abs(r - 0.52f);
            if (ring < 0.015f) c *= 0.8f;  // a turned groove
            put(img, x, y, c);
        }
    }
    return img;
}

TextureImage grass() {
    // Meadow: two greens in broad mown bands with a fine grain, for the ground beside the road.
    // The plane mesh spans its texture once over 10 units; at kGroundRepeats per unit of its
    // texture coordinates a ground plane 2000 units across repeats it every 8 units.
    TextureImage img{128, 128, {}, {kGroundRepeats, kGroundRepeats}};
    img.rgba.resize(128 * 128 * 4);
    const Vec3 light{0.45f, 0.64f, 0.31f};
    const Vec3 dark{0.42f, 0.61f, 0.30f};
    for (int y = 0; y < img.height; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
        float stripe = band(std::fmod(v, 0.5f), 0.0f, 0.25f, 0.02f);
        for (int x = 0; x < img.width; ++x) {
            float n = 0.93f + 0.07f * grain(x, y) + 0.05f * grain(x / 4, y / 4);
            put(img, x, y, glm::mix(dark, light, stripe) * n);
        }
    }
    return img;
}

}  // namespace

TextureImage proceduralTexture(std::string_view name) {
    if (name == "road_stripes") return roadStripes();
    if (name == "saw_teeth") return sawTeeth();
    if (name == "grass") return grass();
    TextureImage white{1, 1, {255, 255, 255, 255}, {1.0f, 1.0f}};
    return white;
}

}  // namespace sawline
