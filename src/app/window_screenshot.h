#pragma once
// Screenshots: the game's picture (the viewport, without the bars) read from the frame just
// drawn and written as a PNG.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "render/viewport.h"

namespace sawline {

// RGBA rows top-down, alpha forced opaque. Needs a current GL context; reads the back buffer.
std::vector<std::uint8_t> readPixels(const Viewport& viewport);

// Writes `rgba` (rows top-down) as a PNG. False with `error` set to one line on failure.
bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace sawline
