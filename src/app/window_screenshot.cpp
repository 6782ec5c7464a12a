/*
 * Reads the viewport's pixels from OpenGL and writes RGBA pixels to a PNG file. readPixels()
 * returns tightly packed rows in the order writePng() expects, so its result can be passed
 * straight on with the viewport's width and height.
 */
#include "app/window_screenshot.h"

#include <cstring>
#include <system_error>

#include "render/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace sawline {

std::vector<std::uint8_t> readPixels(const Viewport& v) {
    const auto w = static_cast<std::size_t>(v.width);
    const auto h = static_cast<std::size_t>(v.height);
    std::vector<std::uint8_t> bottomUp(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(v.x, v.y, v.width, v.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> rows(bottomUp.size());
    // OpenGL returns the bottom row first, so rows swap ends: with h = 3, row 0 is copied from row
    // 2.
    for (std::size_t y = 0; y < h; ++y)
        std::memcpy(&rows[y * w * 4], &bottomUp[(h - 1 - y) * w * 4], w * 4);
    for (std::size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    return rows;
}

bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error) {
    // The exact size check keeps the encoder from reading past the buffer.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "nothing to write to " + file.string();
        return false;
    }
    std::error_code ec;
    // The error code is not examined: if the folder could not be made, the write below fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the PNG file " + file.string();
        return false;
    }
    return true;
}

}  // namespace sawline
