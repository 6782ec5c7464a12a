#pragma once
// Layouts of the labels on screen, kept between frames: a label is laid out again only when
// its text, size, box, alignment or the atlas changed. Labels not drawn in a frame are dropped
// at its end.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "render/text_layout.h"

namespace sawline {

class TextCache {
  public:
    const TextLayout& layout(const Text& text, Vec2 box, GlyphAtlas& atlas);
    // Drops the layouts of labels not asked for since the previous call.
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    // Layouts made (not reused) since construction.
    std::uint64_t layoutsMade() const { return made_; }

  private:
    struct Entry {
        std::string text;
        int fontSize = 0;
        Vec2 box{0.0f};
        TextAlignment alignment = TextAlignment::middleCenter;
        std::uint64_t generation = 0;
        std::uint64_t frame = 0;
        TextLayout layout;
    };
    // Keyed by the component's address; the stored text guards against a new label that
    // reuses the address of a destroyed one.
    std::unordered_map<const Text*, Entry> entries_;
    std::uint64_t frame_ = 1;
    std::uint64_t made_ = 0;
};

}  // namespace sawline
