#pragma once
// Layouts of the labels on screen, kept between frames: a label is laid out again only when
// its text, size, box, alignment or the atlas changed. A label's layout is kept while the label
// exists, drawn or not, so that one shown again (a pooled reward text) is not laid out or given
// room again; prepare() makes that room for every label of a scene as it starts.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/handle.h"
#include "render/text_layout.h"

namespace sawline {

class Scene;

class TextCache {
  public:
    TextCache();
    // Room for the layout of every label of `scene`, shown yet or not.
    void prepare(const Scene& scene);
    const TextLayout& layout(const Text& text, Vec2 box, GlyphAtlas& atlas);
    // Drops the layouts of labels that are gone.
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    // Layouts made (not reused) since construction.
    std::uint64_t layoutsMade() const { return made_; }

  private:
    struct Entry {
        Ref<const Text> label;
        std::string text;
        int fontSize = 0;
        Vec2 box{0.0f};
        TextAlignment alignment = TextAlignment::middleCenter;
        std::uint64_t generation = 0;
        bool laidOut = false;
        TextLayout layout;
    };
    Entry& entryOf(const Text& text);

    // Keyed by the component's address; an entry goes with its label, so a new label at the
    // address of a destroyed one starts afresh.
    std::unordered_map<const Text*, Entry> entries_;
    std::uint64_t made_ = 0;
};

}  // namespace sawline
