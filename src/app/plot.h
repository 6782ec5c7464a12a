#pragma once
// The report's chart: money (a line, left axis) and each level's time (bars, right axis)
// against the level, drawn into an image of our own and written as a PNG. Labels are drawn
// with the game's font when one loads; without it the chart has no text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sawline {

class GlyphAtlas;

struct PlotPoint {
    int level = 0;  // the x axis: level number or campaign step
    double money = 0.0;
    double seconds = 0.0;
};

struct PlotImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top-down
};

PlotImage drawPlot(const std::vector<PlotPoint>& points, const std::string& title, GlyphAtlas* font,
                   int width = 960, int height = 540);

// Draws and writes the chart; false with `error` set to one line when the file cannot be
// written. A font that does not load leaves the labels out (and says so in `warning`).
bool writePlot(const std::filesystem::path& file, const std::vector<PlotPoint>& points,
               const std::string& title, const std::filesystem::path& font, std::string& error,
               std::string& warning);

}  // namespace sawline
