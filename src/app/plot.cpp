/*
 * Draws the chart into an RGBA buffer in memory and writes it out as a PNG. drawPlot first scans
 * the points for their ranges, then paints in layers, from grid and bars to curve, axes and
 * captions, so later layers cover earlier ones. Shapes and glyphs alike reach the pixels through
 * Canvas::blend, which clips them and takes their coverage as opacity. Writer turns the font's
 * distance values into such coverages, and with a null font its calls return at once.
 */
#include "app/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/window_screenshot.h"
#include "render/glyph_atlas.h"

namespace sawline {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kBackground{250, 250, 252};
constexpr Rgb kGrid{222, 224, 230};
constexpr Rgb kAxis{90, 94, 104};
// The curve, the left-hand numbers and their caption share this colour, which ties the series to
// its axis; kTime does the same for the bars on the right.
constexpr Rgb kMoney{38, 110, 200};
constexpr Rgb kTime{240, 150, 50};
constexpr Rgb kText{40, 42, 48};

class Canvas {
  public:
    // Bytes start at 255 to make the image opaque: blend writes only the three colour bytes, so
    // alpha keeps this value.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 4), 255) {
        fill(0, 0, w, h, kBackground);
    }

    // Callers pass raw coverages and coordinates beyond the image and rely on the limits here: an
    // `a` of 0 or less leaves the pixel alone, 1 or more replaces it. A byte of 250 blended with
    // 90 at 0.5 becomes 170.
    void blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.0f) return;
        std::uint8_t* p = &px_[static_cast<std::size_t>((y * w_ + x) * 4)];
        a = std::min(a, 1.0f);
        p[0] = static_cast<std::uint8_t>(p[0] + (c.r - p[0]) * a);
        p[1] = static_cast<std::uint8_t>(p[1] + (c.g - p[1]) * a);
        p[2] = static_cast<std::uint8_t>(p[2] + (c.b - p[2]) * a);
    }
    // x1 and y1 are excluded, so bars filled down to `bottom` stop just above that row.
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x)
                blend(x, y, c, 1.0f);
    }
    // A line `width` pixels thick, its edges smoothed.
    void line(float x0, float y0, float x1, float y1, float width, Rgb c) {
        // Growing the box by the full width is enough for widths from 1 up, as coverage ends at
        // width / 2 + 0.5 from the segment.
        const int minX = static_cast<int>(std::floor(std::min(x0, x1) - width));
        const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + width));
        const int minY = static_cast<int>(std::floor(std::min(y0, y1) - width));
        const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + width));
        const float dx = x1 - x0, dy = y1 - y0;
        // The lower limit keeps the division below defined when both ends coincide.
        const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Position of the nearest point along the segment; the clamp holds it between the
                // ends, which gives the line round caps.
                const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f);
                const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
                // At width 2.5 a pixel is solid up to 0.75 from the centre line and fades out at
                // 1.75.
                blend(x, y, c, width * 0.5f + 0.5f - d);
            }
        }
    }
    // Same one-pixel fade as in line: a radius of 3.5 is solid up to 3 and gone at 4.
    void dot(float x, float y, float radius, Rgb c) {
        for (int iy = static_cast<int>(y - radius - 1); iy <= static_cast<int>(y + radius + 1);
             ++iy)
            for (int ix = static_cast<int>(x - radius - 1); ix <= static_cast<int>(x + radius + 1);
                 ++ix)
                blend(ix, iy, c,
                      radius + 0.5f -
                          std::hypot(static_cast<float>(ix) + 0.5f - x,
                                     static_cast<float>(iy) + 0.5f - y));
    }

    // Moves the pixels out, so it can be called only on a canvas given up with std::move.
    PlotImage image() && { return {w_, h_, std::move(px_)}; }

  private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// Text from the font's distance fields; `align` 0 left, 0.5 centred, 1 right of `x`.
class Writer {
  public:
    // May be null; the atlas stays the caller's and has to outlive the writer.
    explicit Writer(GlyphAtlas* font) : font_(font) {}

    float width(const std::string& text, float size) const {
        if (!font_) return 0.0f;
        float w = 0.0f;
        for (char ch : text)
            w += font_->glyph(static_cast<unsigned char>(ch)).advance;
        return w * size / GlyphAtlas::kBaseSize;
    }

    // Goes from each image pixel back to a texel, so one atlas serves all sizes. Image rows grow
    // downward while glyph offsets count upward from the baseline, hence the subtraction for
    // `bottom`.
    void draw(Canvas& canvas, const std::string& text, float x, float baseline, float size,
              float align, Rgb color) const {
        if (!font_) return;
        const float s = size / GlyphAtlas::kBaseSize;
        const float texSize = static_cast<float>(font_->textureSize());
        const std::vector<std::uint8_t>& tex = font_->pixels();
        // How much the distance value changes across one image pixel; at half the base size that
        // pixel spans two atlas pixels, so the step doubles.
        const float edge = GlyphAtlas::distancePerPixel() / s;
        float pen = x - width(text, size) * align;
        for (char ch : text) {
            const Glyph& g = font_->glyph(static_cast<unsigned char>(ch));
            if (g.hasBitmap) {
                const float left = pen + g.offset.x * s;
                const float bottom = baseline - g.offset.y * s;
                const float w = g.size.x * s, h = g.size.y * s;
                for (int iy = static_cast<int>(bottom - h); iy <= static_cast<int>(bottom); ++iy) {
                    for (int ix = static_cast<int>(left); ix <= static_cast<int>(left + w); ++ix) {
                        const float fu = (static_cast<float>(ix) + 0.5f - left) / w;
                        const float fv = (static_cast<float>(iy) + 0.5f - (bottom - h)) / h;
                        // The loops run over whole pixels and can overshoot the glyph's box, where
                        // the lookup would leave its part of the atlas.
                        if (fu < 0.0f || fu > 1.0f || fv < 0.0f || fv > 1.0f) continue;
                        const int tx = std::clamp(
                            static_cast<int>((g.uv0.x + fu * (g.uv1.x - g.uv0.x)) * texSize), 0,
                            font_->textureSize() - 1);
                        const int ty = std::clamp(
                            static_cast<int>((g.uv0.y + fv * (g.uv1.y - g.uv0.y)) * texSize), 0,
                            font_->textureSize() - 1);
                        const float d =
                            tex[static_cast<std::size_t>(ty * font_->textureSize() + tx)] / 255.0f;
                        // A distance of 0.5 is the outline and gets half coverage; half an `edge`
                        // to either side it reaches 1 or 0.
                        canvas.blend(ix, iy, color, (d - 0.5f) / edge + 0.5f);
                    }
                }
            }
            // Glyphs without a bitmap still move the pen, which is what makes a gap for a space.
            pen += g.advance * s;
        }
    }

  private:
    GlyphAtlas* font_;
};

// A round upper bound for an axis: 1, 2 or 5 times a power of ten.
double niceTop(double v) {
    // No logarithm exists here, and a top of 1 keeps the division in drawPlot's yOf defined.
    if (v <= 0.0) return 1.0;
    // For 3400 this is 1000; 1000 and 2000 are too low, so the top becomes 5000.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (v <= m * p) return m * p;
    return 10.0 * p;
}

// 9999 is printed in full, 12000 as 12K.
std::string number(double v) {
    char buf[32];
    if (v >= 10000.0) {
        std::snprintf(buf, sizeof(buf), "%.0fK", v / 1000.0);
    } else {
        std::snprintf(buf, sizeof(buf), "%.0f", v);
    }
    return buf;
}

}  // namespace

PlotImage drawPlot(const std::vector<PlotPoint>& points, const std::string& title, GlyphAtlas* font,
                   int width, int height) {
    Canvas c(width, height);
    Writer text(font);
    const float left = 80.0f, right = static_cast<float>(width) - 80.0f;
    const float top = 60.0f, bottom = static_cast<float>(height) - 60.0f;
    double maxMoney = 0.0, maxSeconds = 0.0;
    // Starting from the first point instead of 0 keeps levels 40 to 50 from being squeezed to one
    // side; no points give a single slot for level 1.
    int minLevel = points.empty() ? 1 : points.front().level, maxLevel = minLevel;
    for (const PlotPoint& p : points) {
        maxMoney = std::max(maxMoney, p.money);
        maxSeconds = std::max(maxSeconds, p.seconds);
        minLevel = std::min(minLevel, p.level);
        maxLevel = std::max(maxLevel, p.level);
    }
    const double moneyTop = niceTop(maxMoney), secondsTop = niceTop(maxSeconds);
    const int span = std::max(maxLevel - minLevel + 1, 1);
    const float slot = (right - left) / static_cast<float>(span);
    // Centre of the level's slot: at width 960, levels 3 to 7 get slots of 160 pixels and level 3
    // stands at 160.
    auto xOf = [&](int level) {
        return left + (static_cast<float>(level - minLevel) + 0.5f) * slot;
    };
    auto yOf = [&](double v, double topValue) {
        return bottom - static_cast<float>(v / topValue) * (bottom - top);
    };

    // Both scales are cut into the same five parts, so one set of grid lines serves both axes.
    for (int i = 0; i <= 5; ++i) {
        const float y = bottom - (bottom - top) * static_cast<float>(i) / 5.0f;
        c.line(left, y, right, y, 1.0f, kGrid);
        text.draw(c, number(moneyTop * i / 5.0), left - 8.0f, y + 5.0f, 15.0f, 1.0f, kMoney);
        text.draw(c, number(secondsTop * i / 5.0) + " s", right + 8.0f, y + 5.0f, 15.0f, 0.0f,
                  kTime);
    }
    for (const PlotPoint& p : points) {
        const float x = xOf(p.level);
        // Bars take 0.6 of the slot, but stay about two pixels wide when many levels crowd the
        // chart.
        const float barHalf = std::max(slot * 0.3f, 1.0f);
        c.fill(static_cast<int>(x - barHalf), static_cast<int>(yOf(p.seconds, secondsTop)),
               static_cast<int>(x + barHalf), static_cast<int>(bottom), kTime);
    }
    // Joins the points in the order given, without sorting by level.
    for (std::size_t i = 1; i < points.size(); ++i)
        c.line(xOf(points[i - 1].level), yOf(points[i - 1].money, moneyTop), xOf(points[i].level),
               yOf(points[i].money, moneyTop), 2.5f, kMoney);
    if (points.size() <= 40)
        for (const PlotPoint& p : points)
            c.dot(xOf(p.level), yOf(p.money, moneyTop), 3.5f, kMoney);

    c.line(left, bottom, right, bottom, 1.5f, kAxis);
    c.line(left, top, left, bottom, 1.5f, kAxis);
    c.line(right, top, right, bottom, 1.5f, kAxis);
    // Thins the labels: a span of 100 labels every fifth level, a span below 40 each one.
    const int every = std::max(1, span / 20);
    for (int l = minLevel; l <= maxLevel; l += every)
        text.draw(c, std::to_string(l), xOf(l), bottom + 20.0f, 15.0f, 0.5f, kText);
    text.draw(c, "level", (left + right) * 0.5f, bottom + 44.0f, 16.0f, 0.5f, kText);
    text.draw(c, title, (left + right) * 0.5f, 30.0f, 20.0f, 0.5f, kText);
    text.draw(c, "money", left, top - 10.0f, 16.0f, 0.5f, kMoney);
    text.draw(c, "time", right, top - 10.0f, 16.0f, 0.5f, kTime);
    return std::move(c).image();
}

bool writePlot(const std::filesystem::path& file, const std::vector<PlotPoint>& points,
               const std::string& title, const std::filesystem::path& font, std::string& error,
               std::string& warning) {
    std::unique_ptr<GlyphAtlas> atlas;
    // An empty path means a chart without text and sets no warning. When an atlas does load,
    // anything the loader put in `warning` is dropped.
    if (!font.empty()) {
        atlas = GlyphAtlas::load(font, warning);
        if (atlas) warning.clear();
    }
    PlotImage image = drawPlot(points, title, atlas.get());
    return writePng(file, image.width, image.height, image.rgba, error);
}

}  // namespace sawline
