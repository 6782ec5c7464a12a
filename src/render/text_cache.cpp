#include "render/text_cache.h"

namespace sawline {

const TextLayout& TextCache::layout(const Text& text, Vec2 box, GlyphAtlas& atlas) {
    Entry& e = entries_[&text];
    e.frame = frame_;
    if (e.generation == atlas.generation() && e.fontSize == text.fontSize() && e.box == box &&
        e.alignment == text.alignment && e.text == text.text())
        return e.layout;
    e.text = text.text();
    e.fontSize = text.fontSize();
    e.box = box;
    e.alignment = text.alignment;
    e.generation = atlas.generation();
    layoutTextToFit(atlas, e.text, static_cast<float>(e.fontSize), box, e.alignment, e.layout);
    ++made_;
    return e.layout;
}

void TextCache::endFrame() {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.frame != frame_; });
    ++frame_;
}

}  // namespace sawline
