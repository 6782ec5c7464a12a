#pragma once
// Laying a label out: lines broken at newlines and wrapped to the box width, each line placed
// by the alignment, glyph quads in box pixels (origin at the box's bottom-left, y up).

#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui_text.h"
#include "render/glyph_atlas.h"

namespace sawline {

struct GlyphQuad {
    Vec2 min{0.0f};  // bottom-left, box pixels
    Vec2 max{0.0f};  // top-right
    Vec2 uv0{0.0f};  // texel corner at the top-left
    Vec2 uv1{0.0f};  // at the bottom-right
};

// One line of a layout: a code point range [begin, end) and its width in base pixels,
// trailing spaces left out.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    int lines = 0;
    float width = 0.0f;       // of the widest line, in pixels
    float lineHeight = 0.0f;  // baseline to baseline
    float fontSize = 0.0f;    // the size laid out at (below the asked one when shrunk to fit)
    // The glyphs' ink, in box pixels (the quads less their distance-field margin); empty
    // (min above max) when nothing shows.
    Vec2 inkMin{0.0f};
    Vec2 inkMax{-1.0f};
    // Working space, kept with the layout so that laying it out again does not allocate.
    std::vector<char32_t> codepoints;
    std::vector<TextLine> lineRanges;
};

// Lays `text` (UTF-8) out at `fontSize` pixels per em in a box of `box` pixels. Lines wider
// than a box of positive width wrap at the last space, or between two CJK characters, or (for
// one long word) not at all; text taller than the box overflows it evenly about the alignment.
// `out` is cleared and filled.
void layoutText(GlyphAtlas& atlas, std::string_view text, float fontSize, Vec2 box,
                TextAlignment alignment, TextLayout& out);

// The same, made smaller where needed so that the text fits its box: its lines no wider and
// their block no taller than the box (a box of zero width or height is not fitted that way).
// The game's labels are laid out this way, so none spills out of its element on any screen.
void layoutTextToFit(GlyphAtlas& atlas, std::string_view text, float fontSize, Vec2 box,
                     TextAlignment alignment, TextLayout& out);

}  // namespace sawline
