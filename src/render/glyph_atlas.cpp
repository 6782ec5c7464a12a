/*
 * Builds one square, single-channel texture of shapes stored as distances to their outline, where
 * about half of full value lies on the edge. A disc, a white block and the icons are drawn once at
 * the top during construction. Glyphs are rasterised from the font on first request, packed left
 * to right on shelves and cached by codepoint. Each write widens a range of dirty rows. When space
 * runs out, new glyphs keep their advance but get no bitmap until clearGlyphs() empties the cache,
 * wipes the glyph area and raises the generation, after which earlier glyph coordinates no longer
 * hold.
 */
#include "render/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "render/icon_shapes.h"

namespace sawline {

namespace {

constexpr int kDiscSize = 64;     // the disc's square region, top-left of the texture
constexpr int kWhiteOffset = 64;  // the white block, right of the disc
constexpr int kWhiteSize = 4;
constexpr int kIconOffset = 72;  // the icons, in a row right of the white block
constexpr int kIconSize = GlyphAtlas::kIconSize;
const int kIconCount = static_cast<int>(iconNames().size());
// The fixed shapes' band at the top of the texture; glyphs fill the rest of it, then below.
constexpr int kFixedBand = std::max(kDiscSize, kIconSize);
// The icons push this column right, so it can lie beyond a small texture. Users clamp it to the
// texture size, which leaves the fixed band without glyphs.
const int kFirstGlyphColumn = kIconOffset + kIconCount * kIconSize;
// reserve() adds this to the right of and below each glyph, since linear filtering at a border
// also reads the neighbouring texel.
constexpr int kGap = 1;  // empty texels between neighbours, against bleeding
constexpr char32_t kFallback = U'?';

}  // namespace

// stbtt_fontinfo keeps pointers into the font bytes instead of copying them, so both live together
// and data must not change or be freed while info is in use.
struct GlyphAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

std::unique_ptr<GlyphAtlas> GlyphAtlas::load(const std::filesystem::path& file, std::string& error,
                                             int textureSize) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the font file " + file.string();
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file skips the stb call and takes the error path through -1. Index 0 picks the
    // first font when the file is a collection.
    int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        error = "the font file " + file.string() + " holds no font stb_truetype can read";
        return nullptr;
    }
    textureSize = std::max(textureSize, 256);
    return std::unique_ptr<GlyphAtlas>(new GlyphAtlas(std::move(face), textureSize));
}

// Without a face, make() returns a default Glyph for every codepoint and kerning() returns zero,
// while the disc, white block and icons work as usual.
std::unique_ptr<GlyphAtlas> GlyphAtlas::shapesOnly(int textureSize) {
    return std::unique_ptr<GlyphAtlas>(new GlyphAtlas(nullptr, std::max(textureSize, 256)));
}

GlyphAtlas::GlyphAtlas(std::unique_ptr<Face> face, int textureSize)
    : face_(std::move(face)), size_(textureSize) {
    pixels_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
    if (face_) {
        // Maps the font's em square to kBaseSize texels, so the metrics below and the glyph
        // advances, offsets and sizes are all in texels at that size. The descent is negative, as
        // in the fallback values.
        scale_ = stbtt_ScaleForMappingEmToPixels(&face_->info, kBaseSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
        ascent_ = static_cast<float>(ascent) * scale_;
        descent_ = static_cast<float>(descent) * scale_;
        lineGap_ = static_cast<float>(gap) * scale_;
    } else {
        ascent_ = 0.8f * kBaseSize;
        descent_ = -0.2f * kBaseSize;
    }
    drawFixedShapes();
    clearGlyphs();
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::drawFixedShapes() {
    auto at = [&](int x, int y) -> std::uint8_t& {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
                       static_cast<std::size_t>(x)];
    };
    // A disc whose outline touches the region's edges, ramping over 4 texels.
    const float centre = static_cast<float>(kDiscSize) * 0.5f;
    // Pulling the outline in by 4 texels leaves room for the outer half of the ramp. With centre
    // 32 the radius is 28: a texel 28 from the centre gets 0.5, one at 24 gets 1 and one at 32
    // gets 0.
    const float radius = centre - 4.0f;
    const float perTexel = 0.5f / 4.0f;
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            float dx = static_cast<float>(x) + 0.5f - centre;
            float dy = static_cast<float>(y) + 0.5f - centre;
            float d = 0.5f + (radius - std::sqrt(dx * dx + dy * dy)) * perTexel;
            at(x, y) = static_cast<std::uint8_t>(std::lround(std::clamp(d, 0.0f, 1.0f) * 255.0f));
        }
    }
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x)
            at(kWhiteOffset + x, y) = 255;
    auto s = static_cast<float>(size_);
    // The disc region stops where the outline does, so a quad mapped onto it is the disc.
    disc_ = {Vec2(4.0f / s), Vec2((static_cast<float>(kDiscSize) - 4.0f) / s)};
    // Both corners are the same point, the middle of the 4x4 block, so a quad mapped onto it
    // samples one constant value and filtering reaches only white texels.
    Vec2 whiteCentre{(static_cast<float>(kWhiteOffset) + 2.0f) / s, 2.0f / s};
    white_ = {whiteCentre, whiteCentre};
    // Icons: each cell spans [-kIconReach, kIconReach] of the icon's coordinates, ramping over
    // 4 texels on either side of the outline like the disc.
    icons_.clear();
    const float texelsPerUnit = static_cast<float>(kIconSize) / (2.0f * kIconReach);
    // Stops at the first icon whose cell would cross the right edge. icons_ is then shorter than
    // iconNames(), but the indices still match.
    for (int i = 0; i < kIconCount && kIconOffset + (i + 1) * kIconSize <= size_; ++i) {
        int x0 = kIconOffset + i * kIconSize;
        for (int y = 0; y < kIconSize; ++y) {
            for (int x = 0; x < kIconSize; ++x) {
                // Samples at texel centres and flips y, because texture rows run downwards while
                // the icon's y axis points up.
                Vec2 p{(static_cast<float>(x) + 0.5f) / texelsPerUnit - kIconReach,
                       kIconReach - (static_cast<float>(y) + 0.5f) / texelsPerUnit};
                float d = iconDistance(static_cast<std::size_t>(i), p) * texelsPerUnit;
                // iconDistance() counts as positive outside the outline, hence the minus sign; d
                // is already in texels, so 4 texels outside gives 0 and 4 inside gives 1.
                float v = 0.5f - d * perTexel;
                at(x0 + x, y) =
                    static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
        }
        icons_.push_back(
            {Vec2(static_cast<float>(x0) / s, 0.0f),
             Vec2(static_cast<float>(x0 + kIconSize) / s, static_cast<float>(kIconSize) / s)});
    }
    markDirty(0, kFixedBand);
}

// Also run by the constructor, to set up the first shelf. It must follow any use of glyph
// coordinates already handed out, since their texels are wiped and will be reused.
void GlyphAtlas::clearGlyphs() {
    glyphs_.clear();
    asciiMade_.fill(false);
    asciiCount_ = 0;
    // Wipe everything below and right of the fixed shapes.
    for (int y = 0; y < size_; ++y) {
        int from = y < kFixedBand ? std::min(kFirstGlyphColumn, size_) : 0;
        std::memset(&pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
                             static_cast<std::size_t>(from)],
                    0, static_cast<std::size_t>(size_ - from));
    }
    shelfY_ = 0;
    // The first shelf shares its rows with the fixed shapes, so it starts as tall as their band.
    // The next shelf then begins below them even if no glyph was placed here.
    shelfHeight_ = kFixedBand;
    shelfX_ = std::min(kFirstGlyphColumn, size_);
    full_ = false;
    ++generation_;
    markDirty(0, size_);
}

void GlyphAtlas::markDirty(int top, int bottom) {
    // Equal bounds mean nothing is dirty. Otherwise the two ranges merge into one that covers
    // both: rows 0 to 64 and 100 to 120 become 0 to 120. The bottom row is exclusive.
    if (dirtyTop_ == dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

// Finds room for a width by height block and writes its top-left texel to x and y, which stay
// untouched on failure. Shelves are never revisited, so space left at the end of a closed one
// stays empty until clearGlyphs().
bool GlyphAtlas::reserve(int width, int height, int& x, int& y) {
    if (width + kGap > size_ || height + kGap > size_) return false;
    if (shelfX_ + width + kGap > size_) {
        shelfY_ += shelfHeight_ + kGap;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kGap > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kGap;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

// Low codepoints use a flat array with a made flag, the rest a map. Results without a bitmap are
// cached too, so a space or a glyph that found no room is not rasterised again on each call.
const Glyph& GlyphAtlas::glyph(char32_t codepoint) {
    if (codepoint < ascii_.size()) {
        if (!asciiMade_[codepoint]) {
            Glyph g = make(codepoint);
            ascii_[codepoint] = g;
            asciiMade_[codepoint] = true;
            ++asciiCount_;
        }
        return ascii_[codepoint];
    }
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    Glyph g = make(codepoint);
    return glyphs_.emplace(codepoint, g).first->second;
}

Glyph GlyphAtlas::make(char32_t codepoint) {
    if (!face_) return Glyph{};
    const stbtt_fontinfo& info = face_->info;
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    // Index 0 means the font lacks the character. It falls back to U+FFFD, then to '?', and the
    // caller caches that copy under the requested codepoint, sharing the same texels. '?' itself
    // never falls back, which ends the recursion; if it is missing too, the font's own glyph 0 is
    // drawn.
    if (index == 0 && codepoint != kFallback) {
        if (codepoint != U'\uFFFD' && stbtt_FindGlyphIndex(&info, 0xFFFD) != 0)
            return glyph(U'\uFFFD');
        return glyph(kFallback);
    }
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale_;
    // The advance is set before this return, so text keeps its spacing even when the glyph cannot
    // be drawn.
    if (full_) return g;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline gets value 128 and the field falls by 128 over kSpread texels, reaching 0 at the
    // edge of the padding of the same width.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&info, scale_, index, kSpread, 128, 128.0f / static_cast<float>(kSpread),
                          &w, &h, &xoff, &yoff);
    if (!sdf) return g;  // nothing to draw (a space)
    int x = 0, y = 0;
    if (!reserve(w, h, x, y)) {
        full_ = true;
        stbtt_FreeSDF(sdf, nullptr);
        return g;
    }
    for (int row = 0; row < h; ++row) {
        std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(size_) +
                             static_cast<std::size_t>(x)],
                    sdf + static_cast<std::ptrdiff_t>(row) * w, static_cast<std::size_t>(w));
    }
    stbtt_FreeSDF(sdf, nullptr);
    markDirty(y, y + h);
    auto s = static_cast<float>(size_);
    g.hasBitmap = true;
    g.uv0 = {static_cast<float>(x) / s, static_cast<float>(y) / s};
    g.uv1 = {static_cast<float>(x + w) / s, static_cast<float>(y + h) / s};
    // stb gives the top row's offset from the baseline with y down; this stores the bottom-left
    // corner with y up. With yoff -40 and h 50 the bottom lies at -10, below the baseline.
    g.offset = {static_cast<float>(xoff), -static_cast<float>(yoff + h)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    return g;
}

float GlyphAtlas::kerning(char32_t left, char32_t right) const {
    if (!face_) return 0.0f;
    const stbtt_fontinfo& info = face_->info;
    // With neither a kern nor a GPOS table there are no pairs to look up, so the two glyph
    // searches are skipped.
    if (!info.kern && !info.gpos) return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale_;
}

// Null for an unknown name and also for an icon that did not fit the texture's width. The pointer
// refers into icons_, which clearGlyphs() leaves alone.
const AtlasRegion* GlyphAtlas::icon(std::string_view name) const {
    auto names = iconNames();
    for (std::size_t i = 0; i < names.size() && i < icons_.size(); ++i) {
        if (names[i] == name) return &icons_[i];
    }
    return nullptr;
}

}  // namespace sawline
