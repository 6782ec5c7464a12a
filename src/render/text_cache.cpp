/*
 * Keeps one entry per label, holding its last layout beside the inputs that produced it, and
 * redoes the layout only when one of those inputs differs. Entries are made by prepare() or on
 * first use and removed by endFrame(), so a returned layout reference must not be held past that
 * call or the label's next layout.
 */
#include "render/text_cache.h"

#include "platform/scene.h"

namespace sawline {

namespace {
// Labels of up to this many characters are laid out without allocating.
constexpr std::size_t kLabelRoom = 32;
}  // namespace

TextCache::TextCache() {
    entries_.reserve(256);
}

TextCache::Entry& TextCache::entryOf(const Text& text) {
    auto [it, made] = entries_.try_emplace(&text);
    Entry& e = it->second;
    if (made) {
        e.label = Ref<const Text>(&text);
        e.text.reserve(kLabelRoom);
        e.layout.quads.reserve(kLabelRoom);
        e.layout.codepoints.reserve(kLabelRoom);
        e.layout.lineRanges.reserve(4);
    }
    return e;
}

void TextCache::prepare(const Scene& scene) {
    for (const Component* c : scene.components()) {
        if (const auto* text = dynamic_cast<const Text*>(c)) entryOf(*text);
    }
}

const TextLayout& TextCache::layout(const Text& text, Vec2 box, GlyphAtlas& atlas) {
    Entry& e = entryOf(text);
    // laidOut tells a merely prepared entry from a real layout; without it, default inputs that
    // happened to match would return an empty one.
    if (e.laidOut && e.generation == atlas.generation() && e.fontSize == text.fontSize() &&
        e.box == box && e.alignment == text.alignment && e.text == text.text())
        return e.layout;
    e.text = text.text();
    e.fontSize = text.fontSize();
    e.box = box;
    e.alignment = text.alignment;
    e.generation = atlas.generation();
    e.laidOut = true;
    // Lays out into the entry's own buffers, so their capacity is reused.
    layoutTextToFit(atlas, e.text, static_cast<float>(e.fontSize), box, e.alignment, e.layout);
    ++made_;
    return e.layout;
}

void TextCache::endFrame() {
    std::erase_if(entries_, [](const auto& kv) { return !kv.second.label; });
}

}  // namespace sawline
