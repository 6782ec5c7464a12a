/*
 * Turns UTF-8 text into positioned glyph quads in a box whose origin is bottom-left. The text is
 * decoded to code points, broken greedily into lines measured in the atlas's base pixels, then
 * scaled and placed by the alignment's anchor. The fitting variant repeats the whole pass at
 * smaller sizes until the block fits or its attempts run out. Results and scratch buffers live in
 * the caller's layout, so reusing one saves allocations.
 */
#include "render/text_layout.h"

#include <algorithm>

#include "render/utf8.h"

namespace sawline {

namespace {

// Scripts written without spaces: a line may break between any two of their characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool isSpace(char32_t c) {
    // 0x3000 is the ideographic space, which has to be trimmed at line ends like an ordinary one.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

}  // namespace

void layoutText(GlyphAtlas& atlas, std::string_view text, float fontSize, Vec2 box,
                TextAlignment alignment, TextLayout& out) {
    out.quads.clear();
    out.lines = 0;
    out.width = 0.0f;
    out.fontSize = std::max(fontSize, 0.0f);
    out.inkMin = Vec2(0.0f);
    // Max below min marks the ink bounds as empty until the first visible glyph sets them.
    out.inkMax = Vec2(-1.0f);
    const float scale = std::max(fontSize, 0.0f) / GlyphAtlas::kBaseSize;
    out.lineHeight = (atlas.ascent() - atlas.descent() + atlas.lineGap()) * scale;
    // Here lines stays 0, which also stops the fitting loop. The code points and line ranges keep
    // what an earlier call left, so readers must go by lines.
    if (text.empty() || scale <= 0.0f) return;

    std::vector<char32_t>& cps = out.codepoints;
    cps.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = decodeUtf8(text, i);
        if (c != U'\r') cps.push_back(c);
    }

    // Greedy line breaking in base pixels.
    const float limit = box.x > 0.0f ? box.x / scale : 0.0f;
    std::vector<TextLine>& lines = out.lineRanges;
    lines.clear();
    auto advanceOf = [&](std::size_t i) {
        float a = atlas.glyph(cps[i]).advance;
        if (i + 1 < cps.size()) a += atlas.kerning(cps[i], cps[i + 1]);
        return a;
    };
    // Spaces at the end of a line do not count toward its width, so they cannot shift centred or
    // right-aligned text.
    auto trimmedWidth = [&](std::size_t begin, std::size_t end) {
        while (end > begin && isSpace(cps[end - 1]))
            --end;
        float w = 0.0f;
        for (std::size_t i = begin; i < end; ++i)
            w += advanceOf(i);
        return w;
    };
    std::size_t begin = 0;
    std::size_t lastBreak = 0;  // a line may end before this index (0: no chance yet)
    float width = 0.0f;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'\n') {
            lines.push_back({begin, i, trimmedWidth(begin, i)});
            begin = i + 1;
            lastBreak = 0;
            width = 0.0f;
            continue;
        }
        // The break goes before a character that is not a space, leaving the spaces on the line
        // above. In "ab cd" it is index 3, the c.
        if (i > begin && (isSpace(cps[i - 1]) || breaksAnywhere(c) || breaksAnywhere(cps[i - 1])) &&
            !isSpace(c))
            lastBreak = i;
        width += advanceOf(i);
        if (limit > 0.0f && width > limit && !isSpace(c) && lastBreak > begin) {
            lines.push_back({begin, lastBreak, trimmedWidth(begin, lastBreak)});
            begin = lastBreak;
            lastBreak = 0;
            width = 0.0f;
            for (std::size_t k = begin; k <= i; ++k)
                width += advanceOf(k);
        }
    }
    // The last line is stored even when empty, so text ending in a newline gets a blank line below
    // it.
    lines.push_back({begin, cps.size(), trimmedWidth(begin, cps.size())});

    // Placement: the block of lines sits in the box by the alignment's anchor.
    const Vec2 anchor = alignmentAnchor(alignment);
    const float lineHeight = out.lineHeight;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // With a box 100 high, a block of 40 and an anchor of 0.5, the top is 40 + 0.5 * 60 = 70, so
    // the block spans 30 to 70. A block taller than the box sticks out on both sides.
    const float blockTop = blockHeight + anchor.y * (box.y - blockHeight);
    // Centre the visible glyph band (ascent to descent) rather than the line box with its gap.
    const float gapShift = 0.5f * atlas.lineGap() * scale;
    float baseline = blockTop - gapShift - atlas.ascent() * scale;
    for (const TextLine& line : lines) {
        float lineWidth = line.width * scale;
        out.width = std::max(out.width, lineWidth);
        float pen = anchor.x * (box.x - lineWidth);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas.glyph(cps[i]);
            if (g.hasBitmap) {
                GlyphQuad q;
                q.min = {pen + g.offset.x * scale, baseline + g.offset.y * scale};
                q.max = q.min + g.size * scale;
                q.uv0 = g.uv0;
                q.uv1 = g.uv1;
                out.quads.push_back(q);
                // A glyph's quad includes the distance field's spread around the shape; taking it
                // off again leaves the bounds of the visible ink.
                const Vec2 margin(static_cast<float>(GlyphAtlas::kSpread) * scale);
                Vec2 lo = q.min + margin, hi = q.max - margin;
                bool first = out.inkMin.x > out.inkMax.x;
                out.inkMin = first ? lo : glm::min(out.inkMin, lo);
                out.inkMax = first ? hi : glm::max(out.inkMax, hi);
            }
            pen += advanceOf(i) * scale;
        }
        baseline -= lineHeight;
    }
    out.lines = static_cast<int>(lines.size());
}

// An axis of the box that is 0 or less sets no limit. Text 200 wide in a box of 100 is tried next
// at 0.5 * 0.97 = 0.485 of its size; the extra 3 percent keeps it from landing just over the edge.
// After six retries the last layout stands, even if it is still too big.
void layoutTextToFit(GlyphAtlas& atlas, std::string_view text, float fontSize, Vec2 box,
                     TextAlignment alignment, TextLayout& out) {
    layoutText(atlas, text, fontSize, box, alignment, out);
    // Shrinking can rewrap the lines, so measure again after each step.
    for (int attempt = 0; attempt < 6 && out.lines > 0; ++attempt) {
        float height = out.lineHeight * static_cast<float>(out.lines);
        float fitX = box.x > 0.0f && out.width > box.x ? box.x / out.width : 1.0f;
        float fitY = box.y > 0.0f && height > box.y ? box.y / height : 1.0f;
        float fit = std::min(fitX, fitY);
        if (fit >= 1.0f) return;
        layoutText(atlas, text, out.fontSize * fit * 0.97f, box, alignment, out);
    }
}

}  // namespace sawline
