/*
 * Turns a described UI image into rectangles and triangles in a quad batch. shapeForSprite()
 * settles the shape from a sprite name; addImage() then works out one clip window for side fills
 * and passes it to the branch for that shape, while radial fills of discs, coins and plain
 * rectangles go through radialFan() instead. Layers are appended from back to front, so the order
 * of calls within a shape matters. The batch's transform is changed only for radial discs and is
 * put back afterwards.
 */
#include "render/image_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sawline {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// The part of [0, size] a side fill keeps.
void sideClip(const ImageLook& look, Vec2 size, Vec2& lo, Vec2& hi) {
    // Any other fill method keeps the whole rectangle. With a width of 200 and an amount of 0.25,
    // a horizontal fill keeps x 0..50, or 150..200 when the origin is 1.
    lo = Vec2(0.0f);
    hi = size;
    float t = std::clamp(look.fillAmount, 0.0f, 1.0f);
    if (look.fillMethod == FillMethod::horizontal) {
        if (look.fillOrigin == 1) {
            lo.x = size.x * (1.0f - t);
        } else {
            hi.x = size.x * t;
        }
    } else if (look.fillMethod == FillMethod::vertical) {
        if (look.fillOrigin == 1) {
            lo.y = size.y * (1.0f - t);
        } else {
            hi.y = size.y * t;
        }
    }
}

// Where a ray from the centre at `degrees` leaves the rectangle [0, size].
Vec2 boundaryAt(Vec2 size, float degrees) {
    Vec2 half = size * 0.5f;
    float a = degrees / kDegrees;
    Vec2 dir{std::cos(a), std::sin(a)};
    // tx and ty are the distances along the ray to the vertical and horizontal sides, and the
    // nearer one is hit first. In a 200 by 100 rectangle at 45 degrees they are about 141 and 71,
    // so the ray leaves at (150, 100). A ray parallel to a side gets a huge distance there, which
    // the other one beats.
    float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
    float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
    return half + dir * std::min(tx, ty);
}

// A radial fill as a fan of triangles from the centre; `uvAt` maps a point to the texture.
template <class UvAt>
void radialFan(QuadBatch& batch, Vec2 size, const ImageLook& look, const QuadStyle& style,
               UvAt uvAt) {
    float sweep = std::clamp(look.fillAmount, 0.0f, 1.0f) * 360.0f;
    if (sweep <= 0.0f) return;
    // Origins 0 to 3 start at the bottom, right, top and left, as y points up.
    static constexpr float kOriginAngle[] = {-90.0f, 0.0f, 90.0f, 180.0f};
    float start = kOriginAngle[std::clamp(look.fillOrigin, 0, 3)];
    float sign = look.fillClockwise ? -1.0f : 1.0f;  // y up: clockwise turns negative
    // The sweep's stops: its ends and every corner it passes, in sweep order.
    std::vector<float> offsets{0.0f, sweep};
    Vec2 half = size * 0.5f;
    for (Vec2 corner : {Vec2(half.x, half.y), Vec2(-half.x, half.y), Vec2(-half.x, -half.y),
                        Vec2(half.x, -half.y)}) {
        float angle = std::atan2(corner.y, corner.x) * kDegrees;
        // The angle from the start to the corner, in the direction of the sweep. The 720 keeps
        // fmod's argument positive, since the difference lies within -360..360. Clockwise from the
        // top (90), the corner at 45 gives 45 and the one at 135 gives 315.
        float offset = std::fmod(sign * (angle - start) + 720.0f, 360.0f);
        if (offset > 0.0f && offset < sweep) offsets.push_back(offset);
    }
    std::sort(offsets.begin(), offsets.end());
    Vec2 centre = half;
    // Between neighbouring stops the boundary is one straight side, so a single triangle covers
    // the slice exactly. A full sweep of a square from the top has stops 0, 45, 135, 225, 315 and
    // 360, hence five triangles.
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
        Vec2 a = boundaryAt(size, start + sign * offsets[i]);
        Vec2 b = boundaryAt(size, start + sign * offsets[i + 1]);
        batch.triangle({centre, a, b}, {uvAt(centre), uvAt(a), uvAt(b)}, style);
    }
}

// A tile with round corners of `radius`, as nine rectangles cut to [clipLo, clipHi]: the
// corners sample quarters of the atlas's disc, the rest its white block.
void roundedTile(QuadBatch& batch, const GlyphAtlas& atlas, Vec2 lo, Vec2 hi, float radius,
                 const QuadStyle& style, Vec2 clipLo, Vec2 clipHi) {
    Vec2 size = hi - lo;
    // Beyond half the shorter side the corner columns or rows would overlap; at exactly half, the
    // middle one shrinks to nothing and the ends are fully round.
    float r = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    AtlasRegion disc = atlas.disc();
    AtlasRegion white = atlas.white();
    Vec2 mid = (disc.uv0 + disc.uv1) * 0.5f;
    const float xs[4] = {lo.x, lo.x + r, hi.x - r, hi.x};
    const float ys[4] = {lo.y, lo.y + r, hi.y - r, hi.y};
    // Texture u for the left/right columns, v for the bottom/top rows (rows top-down).
    const float us[4] = {disc.uv0.x, mid.x, mid.x, disc.uv1.x};
    const float vs[4] = {disc.uv1.y, mid.y, mid.y, disc.uv0.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Vec2 a{xs[col], ys[row]};
            Vec2 b{xs[col + 1], ys[row + 1]};
            bool corner = col != 1 && row != 1;
            // uv0 is the top-left of a region, so v comes from the row's upper edge, row + 1,
            // while u comes from its left edge.
            Vec2 uv0 = corner ? Vec2(us[col], vs[row + 1]) : white.uv0;
            Vec2 uv1 = corner ? Vec2(us[col + 1], vs[row]) : white.uv1;
            batch.rect(a, b, uv0, uv1, style, clipLo, clipHi);
        }
    }
}

}  // namespace

// Shape names are tested before `isIcon`, so they win even if an icon has the same name.
ImageShape shapeForSprite(std::string_view sprite, bool isButton, bool isIcon) {
    if (sprite == "rounded") return ImageShape::rounded;
    if (sprite == "pill") return ImageShape::pill;
    if (sprite == "circle") return ImageShape::disc;
    if (sprite == "coin") return ImageShape::coin;
    if (sprite == "switch_on") return ImageShape::switchOn;
    if (sprite == "switch_off") return ImageShape::switchOff;
    if (isIcon) return ImageShape::icon;
    if (sprite.empty() && isButton) return ImageShape::rounded;
    return ImageShape::rect;
}

void addImage(QuadBatch& batch, const GlyphAtlas& atlas, Vec2 size, const ImageLook& look) {
    // Written as negated comparisons so that NaN sizes are turned away along with zero and
    // negative ones.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;
    QuadStyle style;
    style.color = look.color;
    const bool radial = look.fillMethod == FillMethod::radial360;
    Vec2 clipLo, clipHi;
    // A radial fill leaves this window whole, so shapes without a radial branch, such as icons and
    // switches, are then drawn complete.
    sideClip(look, size, clipLo, clipHi);

    if (look.shape == ImageShape::icon) {
        if (!look.icon) return;
        float side = std::min(size.x, size.y);
        Vec2 lo = (size - Vec2(side)) * 0.5f;
        batch.rect(lo, lo + Vec2(side), look.icon->uv0, look.icon->uv1, style, clipLo, clipHi);
        return;
    }

    if (look.shape == ImageShape::switchOn || look.shape == ImageShape::switchOff) {
        float radius = 0.5f * std::min(size.x, size.y);
        roundedTile(batch, atlas, Vec2(0.0f), size, radius, style, clipLo, clipHi);
        // The knob is 78% of the track's thickness. A 100 by 50 switch has radius 25, knob 39 and
        // inset 5.5, which puts the knob's left edge at 55.5 when on and 5.5 when off.
        float knob = 2.0f * radius * 0.78f;
        float inset = radius - 0.5f * knob;
        float x = look.shape == ImageShape::switchOn ? size.x - inset - knob : inset;
        QuadStyle white = style;
        white.color = Vec4(0.97f, 0.97f, 0.98f, look.color.a);
        AtlasRegion disc = atlas.disc();
        batch.rect(Vec2(x, inset), Vec2(x + knob, inset + knob), disc.uv0, disc.uv1, white);
        return;
    }

    if (look.shape == ImageShape::disc || look.shape == ImageShape::coin) {
        // The disc stays round in a rectangle that is not square: it takes the centred square.
        float side = std::min(size.x, size.y);
        Vec2 lo = (size - Vec2(side)) * 0.5f;
        AtlasRegion disc = atlas.disc();
        auto uvAt = [&](Vec2 p) {
            // t is the position within the centred square; v is mixed from uv1 to uv0 because y
            // points up here and texel rows run down.
            Vec2 t = (p - lo) / side;
            return Vec2(glm::mix(disc.uv0.x, disc.uv1.x, t.x),
                        glm::mix(disc.uv1.y, disc.uv0.y, t.y));
        };
        auto discAt = [&](Vec2 dlo, float dside, const QuadStyle& s) {
            Vec2 dhi = dlo + Vec2(dside);
            if (radial) {
                Mat4 saved = batch.transform();
                // radialFan() builds around a rectangle starting at the origin, so the disc's
                // corner is moved there for the call. Without the restore, later shapes would be
                // shifted too.
                batch.setTransform(saved * glm::translate(Mat4(1.0f), Vec3(dlo, 0.0f)));
                auto local = [&](Vec2 p) { return uvAt(lo + (p / dside) * side); };
                radialFan(batch, Vec2(dside), look, s, local);
                batch.setTransform(saved);
            } else {
                batch.rect(dlo, dhi, disc.uv0, disc.uv1, s, clipLo, clipHi);
            }
        };
        if (look.shape == ImageShape::coin) {
            // Three layers cover one another: for a side of 100 the rim is 100 wide, the face 76
            // and the mark 60.
            QuadStyle rim = style;
            rim.color = Vec4(Vec3(look.color) * 0.72f, look.color.a);
            discAt(lo, side, rim);
            float inset = side * 0.12f;
            discAt(lo + Vec2(inset), side - 2.0f * inset, style);
            // The mark is a plain rectangle that can only be cut by the side window, so under a
            // radial fill it would show whole over a partly swept coin.
            if (look.icon && !radial) {
                QuadStyle mark = style;
                mark.color = Vec4(Vec3(look.color) * 0.8f, look.color.a);
                float m = side * 0.2f;
                batch.rect(lo + Vec2(m), lo + Vec2(side - m), look.icon->uv0, look.icon->uv1, mark,
                           clipLo, clipHi);
            }
        } else {
            discAt(lo, side, style);
        }
        return;
    }

    // With a radial fill these shapes fall through to the plain fan below, which has square
    // corners.
    if ((look.shape == ImageShape::rounded || look.shape == ImageShape::pill) && !radial) {
        float radius = look.shape == ImageShape::pill
                           ? 0.5f * std::min(size.x, size.y)
                           : std::min(28.0f, 0.22f * std::min(size.x, size.y));
        if (look.raised) {
            QuadStyle lip = style;
            lip.color = Vec4(Vec3(look.color) * 0.55f, look.color.a);
            // The lip is the same tile moved down and drawn first, so only its lower edge shows.
            // Its clip window moves down with it, or a side fill would cut off the part that
            // sticks out below zero.
            float depth = std::min(8.0f, size.y * 0.06f);
            roundedTile(batch, atlas, Vec2(0.0f, -depth), Vec2(size.x, size.y - depth), radius, lip,
                        clipLo - Vec2(0.0f, depth), clipHi - Vec2(0.0f, depth));
        }
        roundedTile(batch, atlas, Vec2(0.0f), size, radius, style, clipLo, clipHi);
        return;
    }

    AtlasRegion white = atlas.white();
    if (radial) {
        // One texel serves every point, as the white block is fully inside throughout.
        radialFan(batch, size, look, style, [&](Vec2) { return white.uv0; });
    } else {
        batch.rect(Vec2(0.0f), size, white.uv0, white.uv1, style, clipLo, clipHi);
    }
}

}  // namespace sawline
