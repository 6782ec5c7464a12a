// The renderer's geometry that needs no GPU: the letterbox, UTF-8, image fills and sprites, the
// glyph atlas and its icons, and text layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window_game.h"
#include "render/glyph_atlas.h"
#include "render/icon_shapes.h"
#include "render/image_geometry.h"
#include "render/text_cache.h"
#include "render/text_layout.h"
#include "render/utf8.h"
#include "render/viewport.h"

namespace sawline {
namespace {

// A picture narrower than 9:16 but no narrower than 9:21 uses the whole window. Otherwise the
// nearer limit sets the size and the bars are split evenly. At 1280x1280 the width becomes 1280 *
// 9 / 16 = 720, leaving (1280 - 720) / 2 = 280 on each side; at 720x1800 the height stops at 720 *
// 21 / 9 = 1680, leaving 60 above and below. At 1080 high, 607.5 is expected as 608. A 0x0 window
// still gives a 1x1 viewport, so that later divisions by its size have something to divide by.
TEST(Letterbox, FillsPortraitsFromNineBySixteenToNineByTwentyOneAndCentresTheRest) {
    struct Case {
        int width, height;
        Viewport expected;
    } cases[] = {
        {720, 1280, {0, 0, 720, 1280}},     // 9:16
        {720, 1600, {0, 0, 720, 1600}},     // 9:20, a tall phone
        {720, 1680, {0, 0, 720, 1680}},     // 9:21
        {1280, 1280, {280, 0, 720, 1280}},  // wide: bars left and right
        {720, 1800, {0, 60, 720, 1680}},    // taller than 9:21: bars top and bottom
        {1920, 1080, {656, 0, 608, 1080}},  // a landscape desktop
        {0, 0, {0, 0, 1, 1}},               // a window being created
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letterbox(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

// Malformed input costs one replacement character per byte, not one per sequence: the three bytes
// of the encoded surrogate ED A0 80 give three, and the '!' behind them is still read as itself. A
// decoder that skipped the length promised by the lead byte would swallow such valid text.
TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"A1", {U'A', U'1'}},
        {"\xE5\x85\xB3\xE5\x8D\xA1 1", {0x5173, 0x5361, U' ', U'1'}},  // 关卡 1
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE5\x85", {kReplacementCharacter, kReplacementCharacter}},  // cut short
        {"\xC0\xAF", {kReplacementCharacter, kReplacementCharacter}},  // overlong '/'
        {"\xED\xA0\x80!",
         {kReplacementCharacter, kReplacementCharacter, kReplacementCharacter, U'!'}},
        {"\x80z", {kReplacementCharacter, U'z'}},
    };
    for (const Case& c : cases) {
        // The loop has no increment of its own: decodeUtf8 moves i past what it has read. It must
        // therefore advance at least one byte even on malformed input, or this loop would never
        // end.
        std::vector<char32_t> got;
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(decodeUtf8(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

// The check here is EXPECT and not ASSERT because a fatal assertion can't be used in a function
// that returns a value. A failed load therefore comes back as null, and each caller asserts the
// pointer again before using it.
std::unique_ptr<GlyphAtlas> font(int size = GlyphAtlas::kDefaultSize) {
    std::string error;
    auto atlas = GlyphAtlas::load(kDefaultFont, error, size);
    EXPECT_TRUE(atlas) << error << " (scripts/setup.sh installs fonts-wqy-microhei)";
    return atlas;
}

// Area and bounds of what a batch covers, in element pixels.
struct Coverage {
    float area = 0.0f;
    // The bounds start inside out, so the first vertex replaces both; a batch without triangles
    // leaves them that way.
    Vec2 min{1e9f};
    Vec2 max{-1e9f};
    Vec2 centroid{0.0f};
};

// Reads the batch as a plain triangle list and ignores depth. The area is half the absolute cross
// product of two edges, so the winding doesn't matter, but triangles that overlap are counted once
// each. The centroid is the mean of the triangles' centres weighted by area: a 60 x 100 strip from
// x = 0, cut into two triangles of 3000 each, has its centre at (30, 50).
Coverage coverage(const QuadBatch& batch) {
    Coverage c;
    const auto& v = batch.vertices();
    Vec2 weighted{0.0f};
    // Comparing i + 2 with the size, instead of subtracting from it, keeps the unsigned arithmetic
    // right for an empty batch.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a(v[i].position), b(v[i + 1].position), d(v[i + 2].position);
        float area = 0.5f * std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
        c.area += area;
        weighted += area * (a + b + d) / 3.0f;
        for (Vec2 p : {a, b, d}) {
            c.min = glm::min(c.min, p);
            c.max = glm::max(c.max, p);
        }
    }
    // A fill of amount 0 covers no area; without this guard its centroid would be a division by
    // zero.
    if (c.area > 0.0f) c.centroid = weighted / c.area;
    return c;
}

// Area and centroid together pin down which part is kept. On the 200 x 100 rectangle, 0.3 from the
// left covers x from 0 to 60, centre 30; from the right it covers 140 to 200, centre 170. The
// vertical cases show that y grows upwards: a quarter from the bottom has its centre at 12.5. A
// clockwise radial fill that starts at the bottom sweeps the left half first, so its centre lies
// at x = 50. With FillMethod::none the amount is ignored.
TEST(ImageGeometry, FillsCutTheRectangleFromTheirOrigin) {
    auto atlas = GlyphAtlas::shapesOnly();
    const Vec2 size{200.0f, 100.0f};
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        float area;     // fraction of the rectangle
        Vec2 centroid;  // where the covered part's centre lies
    } cases[] = {
        {"whole", FillMethod::none, 0.3f, 0, true, 1.0f, {100, 50}},
        {"from the left", FillMethod::horizontal, 0.3f, 0, true, 0.3f, {30, 50}},
        {"from the right", FillMethod::horizontal, 0.3f, 1, true, 0.3f, {170, 50}},
        {"from the bottom", FillMethod::vertical, 0.25f, 0, true, 0.25f, {100, 12.5f}},
        {"from the top", FillMethod::vertical, 0.25f, 1, true, 0.25f, {100, 87.5f}},
        {"radial half from the bottom", FillMethod::radial360, 0.5f, 0, true, 0.5f, {50, 50}},
        {"radial half, anticlockwise", FillMethod::radial360, 0.5f, 0, false, 0.5f, {150, 50}},
        {"radial half from the top", FillMethod::radial360, 0.5f, 2, true, 0.5f, {150, 50}},
        {"radial full", FillMethod::radial360, 1.0f, 3, true, 1.0f, {100, 50}},
        {"radial empty", FillMethod::radial360, 0.0f, 0, true, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        QuadBatch batch;
        ImageLook look;
        look.fillMethod = c.method;
        look.fillAmount = c.amount;
        look.fillOrigin = c.origin;
        look.fillClockwise = c.clockwise;
        addImage(batch, *atlas, size, look);
        Coverage got = coverage(batch);
        EXPECT_NEAR(got.area, c.area * size.x * size.y, 1.0f) << c.name;
        // An empty fill has no centre or extent to compare, so its area alone is checked.
        if (c.area > 0.0f) {
            EXPECT_NEAR(got.centroid.x, c.centroid.x, 1.5f) << c.name;
            EXPECT_NEAR(got.centroid.y, c.centroid.y, 1.5f) << c.name;
            EXPECT_GE(got.min.x, -0.01f) << c.name;
            EXPECT_LE(got.max.x, size.x + 0.01f) << c.name;
        }
    }
}

// These shapes are more than one flat rectangle, so cutting the fill has to cut all their parts.
// With 0.4 of a 200 px width nothing may reach past x = 80; the extra 0.01 is for float rounding.
TEST(ImageGeometry, RoundedTilesAndDiscsStayInsideTheirFill) {
    auto atlas = GlyphAtlas::shapesOnly();
    for (ImageShape shape : {ImageShape::rounded, ImageShape::disc, ImageShape::coin}) {
        QuadBatch batch;
        ImageLook look;
        look.shape = shape;
        look.fillMethod = FillMethod::horizontal;
        look.fillAmount = 0.4f;
        addImage(batch, *atlas, {200.0f, 200.0f}, look);
        Coverage got = coverage(batch);
        EXPECT_GT(got.area, 0.0f);
        EXPECT_LE(got.max.x, 80.01f) << static_cast<int>(shape);
    }
    // A raised button tile has its darker lip below the face.
    QuadBatch batch;
    ImageLook look;
    look.shape = ImageShape::rounded;
    look.raised = true;
    addImage(batch, *atlas, {200.0f, 100.0f}, look);
    // The element's own rectangle starts at y = 0, so a negative minimum means that the lip hangs
    // out below the element, not that it takes room from the face.
    EXPECT_LT(coverage(batch).min.y, 0.0f);
    EXPECT_EQ(shapeForSprite("", true), ImageShape::rounded);
    EXPECT_EQ(shapeForSprite("", false), ImageShape::rect);
    // An unknown name falls back to a plain rectangle even with the flag set.
    EXPECT_EQ(shapeForSprite("no such sprite", true), ImageShape::rect);
}

// The icons are distance fields in the atlas: inside at their middles, outside at their
// cells' corners; sprites name them, and the switch's knob shows its state.
TEST(ImageGeometry, IconsSwitchesPillsAndCoinsDrawFromTheAtlas) {
    auto atlas = GlyphAtlas::shapesOnly();
    const auto& px = atlas->pixels();
    const int size = atlas->textureSize();
    // Reads the nearest texel of the square, row by row texture. The clamp is needed because a
    // coordinate of exactly 1.0 would index one past the last column or row.
    auto texel = [&](Vec2 uv) {
        int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(size)), 0, size - 1);
        int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(size)), 0, size - 1);
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(x)];
    };
    for (std::string_view name : iconNames()) {
        SCOPED_TRACE(name);
        const AtlasRegion* icon = atlas->icon(name);
        ASSERT_NE(icon, nullptr);
        int inside = 0;
        // About 16 steps each way give roughly 256 samples over the middle of the cell. A value
        // above 140 counts as inside and the corners must stay below 100, which leaves a margin on
        // both sides of 128, the value the glyph test below takes as the outline.
        for (float u = 0.1f; u < 0.9f; u += 0.05f)
            for (float v = 0.1f; v < 0.9f; v += 0.05f)
                inside += texel(glm::mix(icon->uv0, icon->uv1, Vec2(u, v))) > 140;
        EXPECT_GT(inside, 12);   // the icon has substance
        EXPECT_LT(inside, 250);  // and is no filled square
        for (Vec2 corner : {Vec2(0.01f), Vec2(0.99f), Vec2(0.01f, 0.99f), Vec2(0.99f, 0.01f)})
            EXPECT_LT(texel(glm::mix(icon->uv0, icon->uv1, corner)), 100);
        EXPECT_EQ(shapeForSprite(name, false, true), ImageShape::icon);
    }
    EXPECT_EQ(atlas->icon("no such icon"), nullptr);
    EXPECT_EQ(shapeForSprite("pill", false), ImageShape::pill);

    // The knob is the white disc at the right when on, at the left when off.
    for (auto [sprite, right] : {std::pair{"switch_on", true}, {"switch_off", false}}) {
        QuadBatch batch;
        ImageLook look;
        look.shape = shapeForSprite(sprite, false);
        look.color = Vec4(0.3f, 0.85f, 0.4f, 1.0f);
        addImage(batch, *atlas, {84.0f, 42.0f}, look);
        // This relies on the knob being drawn last, so that the batch's last vertex belongs to it.
        // The colour check confirms that: the knob has its own off-white and doesn't take the
        // green of look.color. The switch is 84 px wide, so 42 is its middle.
        const QuadVertex& knob = batch.vertices().back();
        EXPECT_EQ(knob.color, packColor(Vec4(0.97f, 0.97f, 0.98f, 1.0f))) << sprite;
        EXPECT_EQ(knob.position.x > 42.0f, right) << sprite;
    }
    // A coin carries its emblem over the rim and the face; without the atlas's emblem it is
    // the two discs alone.
    QuadBatch plain, struck;
    ImageLook coin;
    coin.shape = ImageShape::coin;
    addImage(plain, *atlas, {50.0f, 50.0f}, coin);
    coin.icon = atlas->icon("coin_mark");
    addImage(struck, *atlas, {50.0f, 50.0f}, coin);
    // The emblem adds one quad, which is two triangles or six vertices. A coin without an icon
    // must still be drawn, just without that quad.
    EXPECT_EQ(struck.vertices().size(), plain.vertices().size() + 6);
}

// A failed load returns null and names the path in the error, on a single line. An atlas made with
// shapesOnly has no font: asking it for a glyph is allowed and gives one without a bitmap, while
// the disc's region still has an extent.
TEST(GlyphAtlas, MissingFontIsOneClearErrorAndShapesStillWork) {
    std::string error;
    EXPECT_FALSE(GlyphAtlas::load("/nonexistent/font.ttc", error));
    EXPECT_NE(error.find("/nonexistent/font.ttc"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    auto shapes = GlyphAtlas::shapesOnly();
    EXPECT_FALSE(shapes->glyph(U'A').hasBitmap);
    EXPECT_NE(shapes->disc().uv0, shapes->disc().uv1);
}

TEST(GlyphAtlas, AddsGlyphsOnDemandIncludingCjk) {
    auto atlas = font();
    ASSERT_TRUE(atlas);
    // Compared with a count taken here because loading may already have added glyphs.
    std::size_t before = atlas->glyphCount();
    // The reference is used down to the stroke samples below; until then no other new code point
    // is requested, only this one again.
    const Glyph& guan = atlas->glyph(0x5173);  // 关
    ASSERT_TRUE(guan.hasBitmap);
    EXPECT_GT(guan.advance, 0.8f * GlyphAtlas::kBaseSize);  // full width
    EXPECT_EQ(atlas->glyphCount(), before + 1);
    atlas->glyph(0x5173);
    EXPECT_EQ(atlas->glyphCount(), before + 1);
    EXPECT_LT(atlas->dirtyTop(), atlas->dirtyBottom());
    // The field is inside at the glyph's strokes and outside at its border.
    const auto& px = atlas->pixels();
    int size = atlas->textureSize();
    // Unlike the icon test's reader this one doesn't clamp, so the coordinates must stay below 1.
    // The samples do: they are the glyph's lower corner and points at most about 0.8 of the way
    // across its cell.
    auto at = [&](Vec2 uv) {
        return px[static_cast<std::size_t>(uv.y * static_cast<float>(size)) *
                      static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(uv.x * static_cast<float>(size))];
    };
    EXPECT_LT(at(guan.uv0), 128);
    int inside = 0;
    // Walks along the glyph's middle row. It is enough that one sample hits a stroke, since most
    // of the row may be gaps between strokes.
    for (float t = 0.2f; t < 0.8f; t += 0.02f) {
        Vec2 uv = glm::mix(guan.uv0, guan.uv1, Vec2(t, 0.5f));
        inside += at(uv) > 128;
    }
    EXPECT_GT(inside, 0);
    // A code point the font lacks shows its replacement, which has a bitmap.
    EXPECT_TRUE(atlas->glyph(0x10FFFD).hasBitmap);
}

// A small atlas of 256 texels is used so that a run of CJK characters fills it quickly. A full
// atlas answers new glyphs without a bitmap instead of evicting old ones; room comes back through
// clearGlyphs, which raises the generation so that holders of old texture coordinates can tell
// they are stale.
TEST(GlyphAtlas, AFullAtlasStartsOverWithANewGeneration) {
    auto atlas = font(256);
    ASSERT_TRUE(atlas);
    char32_t cp = 0x4E00;
    // The limit of 200 characters ends the loop if the atlas never reports itself full; the
    // assertion after it then fails.
    while (!atlas->full() && cp < 0x4E00 + 200)
        atlas->glyph(cp++);
    ASSERT_TRUE(atlas->full());
    // The loop last requested cp - 1, so cp + 1 here and cp + 2 after the clearing are both first
    // requests that need room in the atlas.
    EXPECT_FALSE(atlas->glyph(cp + 1).hasBitmap);
    std::uint64_t generation = atlas->generation();
    atlas->clearGlyphs();
    EXPECT_GT(atlas->generation(), generation);
    EXPECT_FALSE(atlas->full());
    EXPECT_TRUE(atlas->glyph(cp + 2).hasBitmap);
}

struct Bounds2 {
    Vec2 min{1e9f};
    Vec2 max{-1e9f};
};
// Measures the quads, which are larger than the ink by the field's margin. A layout without quads
// returns the inside out starting bounds.
Bounds2 boundsOf(const TextLayout& layout) {
    Bounds2 b;
    for (const GlyphQuad& q : layout.quads) {
        b.min = glm::min(b.min, q.min);
        b.max = glm::max(b.max, q.max);
    }
    return b;
}

TEST(TextLayout, AlignsTheBlockInsideTheBox) {
    auto atlas = font();
    ASSERT_TRUE(atlas);
    const Vec2 box{400.0f, 200.0f};
    struct Case {
        TextAlignment alignment;
        float centreX;  // expected centre of the ink, within a few pixels
        float centreY;
    } cases[] = {
        {TextAlignment::middleCenter, 200, 100},
        {TextAlignment::upperLeft, -1, -1},
        {TextAlignment::lowerRight, -1, -1},
    };
    TextLayout layout;
    for (const Case& c : cases) {
        layoutText(*atlas, "HUD 88", 40.0f, box, c.alignment, layout);
        Bounds2 b = boundsOf(layout);
        ASSERT_EQ(layout.lines, 1);
        // The anchor is 0 or 1 on an axis where the text is pushed to an edge, and each branch
        // checks the edge that applies. Centred axes enter no branch and are covered by centreX
        // and centreY, where -1 means that no centre is expected.
        Vec2 anchor = alignmentAnchor(c.alignment);
        if (anchor.x == 0.0f) {
            EXPECT_LT(b.min.x, 8.0f);
        }
        if (anchor.x == 1.0f) {
            EXPECT_GT(b.max.x, box.x - 8.0f);
        }
        if (anchor.y == 1.0f) {
            EXPECT_GT(b.max.y, box.y - 16.0f);
        }
        if (anchor.y == 0.0f) {
            EXPECT_LT(b.min.y, 16.0f);
        }
        // Quads reach past the ink by the distance field's spread.
        const float spread = GlyphAtlas::kSpread * 40.0f / GlyphAtlas::kBaseSize + 0.5f;
        EXPECT_GE(b.min.x, -spread);
        EXPECT_LE(b.max.x, box.x + spread);
        if (c.centreX >= 0.0f) {
            EXPECT_NEAR((b.min.x + b.max.x) / 2, c.centreX, 3.0f);
            EXPECT_NEAR((b.min.y + b.max.y) / 2, c.centreY, 6.0f);
        }
    }
    // Twice the font size, twice the ink.
    layoutText(*atlas, "HUD 88", 40.0f, Vec2(0.0f), TextAlignment::middleCenter, layout);
    // Has to be measured before the next call, which writes into the same layout.
    float small = boundsOf(layout).max.x - boundsOf(layout).min.x;
    layoutText(*atlas, "HUD 88", 80.0f, Vec2(0.0f), TextAlignment::middleCenter, layout);
    EXPECT_NEAR(boundsOf(layout).max.x - boundsOf(layout).min.x, 2.0f * small, 2.0f);
}

// Labels shrink to their boxes: a word too long for the width, a block of lines too tall for
// the height; a label that fits keeps its size.
TEST(TextLayout, FittingShrinksOnlyWhatSpillsOutOfItsBox) {
    auto atlas = font();
    ASSERT_TRUE(atlas);
    struct Case {
        const char* text;
        Vec2 box;
        bool shrinks;
    } cases[] = {
        {"300", {190, 70}, false},
        {"1000.0K", {60, 70}, true},
        {"SWIPE TO STEER HOLD TO FIRE", {200, 60}, true},  // wraps, then is too tall
        {"", {10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout fitted;
        // Wrapping comes before shrinking. The long caption breaks at a width of 200, and with two
        // lines in a height of 60 each line may be at most 30 high, so 45 px can't stay.
        layoutTextToFit(*atlas, c.text, 45.0f, c.box, TextAlignment::middleCenter, fitted);
        EXPECT_EQ(fitted.fontSize < 45.0f, c.shrinks);
        EXPECT_LE(fitted.width, c.box.x + 0.01f);
        EXPECT_LE(fitted.lineHeight * static_cast<float>(fitted.lines), c.box.y + 0.01f);
        // Empty text has no quads and so no ink to compare with the box.
        if (fitted.quads.empty()) continue;
        EXPECT_GE(fitted.inkMin.x, -0.5f);
        EXPECT_LE(fitted.inkMax.x, c.box.x + 0.5f);
    }
}

// A width of 0 turns wrapping off, and a word is never split to make it fit. CJK text may break
// between any two of these characters: at 36 px about two fit into 100 px (72, while three need
// 108), so six of them make three lines.
TEST(TextLayout, BreaksLines) {
    auto atlas = font();
    ASSERT_TRUE(atlas);
    struct Case {
        const char* name;
        std::string text;
        float width;
        int lines;
    } cases[] = {
        {"fits", "SWIPE TO STEER", 640.0f, 1},
        {"wraps at spaces", "SWIPE TO STEER  \xC2\xB7  HOLD TO FIRE", 300.0f, 2},
        {"no box, no wrap", "SWIPE TO STEER  \xC2\xB7  HOLD TO FIRE", 0.0f, 1},
        {"newline", "LEVEL\nCOMPLETE", 640.0f, 2},
        {"CJK between characters",
         "\xE5\x85\xB3\xE5\x8D\xA1\xE5\x85\xB3\xE5\x8D\xA1\xE5\x85\xB3\xE5\x8D\xA1", 100.0f, 3},
        {"one long word stays whole", "SUPERCALIFRAGILISTIC", 100.0f, 1},
    };
    TextLayout layout;
    for (const Case& c : cases) {
        layoutText(*atlas, c.text, 36.0f, {c.width, 100.0f}, TextAlignment::middleCenter, layout);
        EXPECT_EQ(layout.lines, c.lines) << c.name;
        // The width is checked where wrapping made the lines. The single long word is left out by
        // its line count, since it may stick out of its box, and the newline case because the text
        // itself breaks it. The std::string makes this a comparison of characters, not of
        // pointers.
        if (c.lines > 1 && c.width > 0.0f && c.name != std::string("newline")) {
            EXPECT_LE(layout.width, c.width + 0.5f) << c.name;
        }
    }
}

// layoutsMade counts up when the text, the box or the atlas generation differs from what was
// cached. Here it goes 1 for the first layout, 2 for the new text, 3 for the wider box, 4 after
// clearGlyphs and 5 for the second label; the repeated calls in between add nothing.
TEST(TextCache, LaysOutAgainOnlyWhenSomethingChanged) {
    auto atlas = font();
    ASSERT_TRUE(atlas);
    Text label;
    label.setText("500");
    TextCache cache;
    cache.layout(label, {160, 70}, *atlas);
    cache.endFrame();
    cache.layout(label, {160, 70}, *atlas);
    EXPECT_EQ(cache.layoutsMade(), 1u);
    label.setText("800");
    cache.layout(label, {160, 70}, *atlas);
    cache.layout(label, {200, 70}, *atlas);
    EXPECT_EQ(cache.layoutsMade(), 3u);
    atlas->clearGlyphs();  // old texture places are gone
    EXPECT_FALSE(cache.layout(label, {200, 70}, *atlas).quads.empty());
    EXPECT_EQ(cache.layoutsMade(), 4u);
    // A label not drawn keeps its layout while it exists; one that is gone loses it.
    auto shortLived = std::make_unique<Text>();
    shortLived->setText("900");
    cache.layout(*shortLived, {160, 70}, *atlas);
    cache.endFrame();
    cache.endFrame();
    // Two frames have ended without the second label being laid out, and both entries are still
    // there. Going undrawn is no reason to drop an entry; the label's destruction is, and the next
    // endFrame acts on it.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.layoutsMade(), 5u);
    shortLived.reset();
    cache.endFrame();
    EXPECT_EQ(cache.size(), 1u);
    cache.layout(label, {200, 70}, *atlas);
    // Still 5: removing the dead label's entry has not disturbed the surviving one.
    EXPECT_EQ(cache.layoutsMade(), 5u);
}

}  // namespace
}  // namespace sawline
