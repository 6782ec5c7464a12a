#pragma once
// The glyph atlas: one 8-bit texture holding signed distance fields of the glyphs the game has
// shown so far, made with stb_truetype from a font file, plus fixed shapes (a white block for
// plain rectangles, a disc for round sprites and rounded corners, and the UI's icons, drawn in
// code as distance fields in a row along the top). Every UI and label
// quad samples this one texture, so the whole overlay draws in a single call.
//
// Distance fields are made once per glyph at kBaseSize and scaled to any font size; a texel
// holds 0.5 on the outline, more inside, less outside, changing by distancePerPixel() per base
// pixel. Glyphs are added on demand. When the texture is full, further glyphs come back empty
// and full() says so; the renderer then calls clearGlyphs() between frames, which bumps
// generation() so that cached layouts are made again.
//
// Texel rows are stored top-down: uv0 is a region's top-left corner, uv1 its bottom-right.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace sawline {

struct Glyph {
    bool hasBitmap = false;
    Vec2 uv0{0.0f};
    Vec2 uv1{0.0f};
    Vec2 offset{0.0f};  // bitmap's bottom-left from the pen on the baseline (base px, y up)
    Vec2 size{0.0f};    // bitmap size in base px
    float advance = 0.0f;
};

struct AtlasRegion {
    Vec2 uv0{0.0f};
    Vec2 uv1{0.0f};
};

class GlyphAtlas {
  public:
    static constexpr float kBaseSize = 48.0f;  // em size of the distance fields, in pixels
    static constexpr int kSpread = 6;          // base pixels of distance kept on each side
    static constexpr int kDefaultSize = 2048;  // texture width and height
    static constexpr float distancePerPixel() { return (128.0f / kSpread) / 255.0f; }

    // Loads face 0 of a .ttf or .ttc file. Null, with `error` set to one line, when the file
    // cannot be read or holds no usable font.
    static std::unique_ptr<GlyphAtlas> load(const std::filesystem::path& file, std::string& error,
                                            int textureSize = kDefaultSize);
    // An atlas with the fixed shapes only, for running on when the font is missing: every
    // glyph comes back empty.
    static std::unique_ptr<GlyphAtlas> shapesOnly(int textureSize = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of a code point, made on first use. A code point the font lacks shows as its
    // replacement glyph ('?' when the font has no U+FFFD).
    const Glyph& glyph(char32_t codepoint);
    // Extra advance between two code points, in base px (usually 0 or negative).
    float kerning(char32_t left, char32_t right) const;
    // Vertical metrics in base px: ascent above the baseline, descent below it (negative).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }

    // The fixed shapes: every texel of `white()` is fully inside; `disc()` is a circle touching
    // the region's edges; an icon (icon_shapes.h) fills its square region, whose edges stand
    // at kIconReach of the icon's own [-1, 1] coordinates. Null for a name that is no icon.
    AtlasRegion white() const { return white_; }
    AtlasRegion disc() const { return disc_; }
    const AtlasRegion* icon(std::string_view name) const;
    static constexpr int kIconSize = 80;        // texels per side
    static constexpr float kIconReach = 1.06f;  // the cell's half side in icon units

    int textureSize() const { return size_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rows [dirtyTop, dirtyBottom) changed since markUploaded(); empty when equal.
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void markUploaded() { dirtyTop_ = dirtyBottom_ = 0; }

    bool full() const { return full_; }
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return asciiCount_ + glyphs_.size(); }
    // Forgets every glyph (the fixed shapes stay) and starts filling the texture again.
    void clearGlyphs();

  private:
    struct Face;
    GlyphAtlas(std::unique_ptr<Face> face, int textureSize);
    void drawFixedShapes();
    Glyph make(char32_t codepoint);
    bool reserve(int width, int height, int& x, int& y);
    void markDirty(int top, int bottom);

    std::unique_ptr<Face> face_;
    int size_;
    std::vector<std::uint8_t> pixels_;
    // ASCII glyphs sit in a table, so that the first show of one allocates nothing.
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiMade_{};
    std::size_t asciiCount_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    AtlasRegion white_;
    AtlasRegion disc_;
    std::vector<AtlasRegion> icons_;  // in iconNames() order
    // Shelf packing: the current row's top, its height so far and the next free column.
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int shelfX_ = 0;
    int dirtyTop_ = 0;
    int dirtyBottom_ = 0;
    bool full_ = false;
    std::uint64_t generation_ = 1;
};

}  // namespace sawline
