/*
 * Walks the scene's object tree and fills two quad batches, one for canvases on the screen and one
 * for images and labels in the world. buildOverlay() empties both, then visit() goes depth first,
 * passing canvas state and tint down from parent to child. For each object it sets the batch's
 * transform and appends the image through addImage() and the text through the layout cache. Quads
 * are thus appended in hierarchy order, parents before children.
 */
#include "render/overlay_builder.h"

#include "platform/ui.h"
#include "render/image_geometry.h"

namespace sawline {

namespace {

struct Walk {
    GlyphAtlas& atlas;
    TextCache& cache;
    KindMemo& kinds;
    QuadBatch& screen;
    QuadBatch& world;
    OverlayCounts counts;
};

void addText(Walk& w, QuadBatch& batch, const Text& text, Vec2 box, Vec4 tint) {
    const TextLayout& layout = w.cache.layout(text, box, w.atlas);
    QuadStyle style;
    style.color = text.color * tint;
    if (text.bold) {
        // The outline is a darkened copy of the text colour, and its alpha is a share of the
        // text's, so both fade together. White bold text gets a 0.12 grey outline at 95% alpha.
        style.outlineColor = Vec4(Vec3(style.color) * 0.12f, 0.95f * style.color.a);
        style.outline = kBoldOutline;
        style.weight = kBoldWeight;
    } else {
        style.outlineColor = Vec4(Vec3(style.color) * 0.18f, 0.7f * style.color.a);
        style.outline = kLabelOutline;
    }
    for (const GlyphQuad& q : layout.quads)
        batch.rect(q.min, q.max, q.uv0, q.uv1, style);
}

ImageLook lookOf(const Image& image, bool onButton, Vec4 tint, const GlyphAtlas& atlas) {
    ImageLook look;
    // A coin carries the coin emblem; other sprites may name an icon.
    const std::string& sprite = image.sprite;
    // The returned region belongs to the atlas, so the look must not outlive it.
    look.icon = sprite.empty() ? nullptr : atlas.icon(sprite == "coin" ? "coin_mark" : sprite);
    look.shape = shapeForSprite(sprite, onButton, look.icon != nullptr && sprite != "coin");
    look.raised = onButton && sprite.empty();
    look.color = image.color * tint;
    look.fillMethod = image.fillMethod;
    look.fillAmount = image.fillAmount();
    look.fillOrigin = image.fillOrigin;
    look.fillClockwise = image.fillClockwise;
    return look;
}

void visit(Walk& w, const Object& o, bool inCanvas, bool canvasOn, Vec4 tint) {
    // An inactive object ends the walk here, so its whole subtree is skipped.
    if (!o.alive() || !o.activeInHierarchy()) return;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const RectTransform* rect = nullptr;
    const Button* button = nullptr;
    const Canvas* canvas = nullptr;
    for (const auto& c : o.components()) {
        if (!c->alive()) continue;
        const Component* p = c.get();
        // The casts below are unchecked and rely on the memo's answer matching the component's
        // real type. The first living component of each kind wins.
        switch (w.kinds.of(*p)) {
            case DrawnKind::image:
                if (!image) image = static_cast<const Image*>(p);
                break;
            case DrawnKind::text:
                if (!text) text = static_cast<const Text*>(p);
                break;
            case DrawnKind::rectTransform:
                if (!rect) rect = static_cast<const RectTransform*>(p);
                break;
            case DrawnKind::button:
                if (!button) button = static_cast<const Button*>(p);
                break;
            case DrawnKind::canvas:
                if (!canvas) canvas = static_cast<const Canvas*>(p);
                break;
            default:
                break;
        }
    }
    if (canvas) {
        // The nearest canvas decides alone: an enabled canvas nested in a disabled one is drawn
        // again.
        inCanvas = true;
        canvasOn = canvas->enabled();
    }
    // Tint is passed by value, so dimming reaches this object and its descendants but not its
    // siblings. It multiplies, so nested disabled buttons dim twice.
    if (button && !button->interactable) tint *= kDimmedTint;

    Vec2 size = rect ? rect->size : (canvas ? canvas->size() : Vec2(0.0f));
    Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
    // The lower-left corner relative to the pivot: size (200, 100) with a centred pivot gives
    // (-100, -50).
    Vec2 lo = -pivot * size;
    const bool drawImage = image && image->enabled();
    const bool drawText = text && text->enabled();
    // Under an enabled canvas on the screen; under none in the world; under a disabled one not.
    const bool onScreen = inCanvas && canvasOn;
    if ((onScreen || !inCanvas) && (drawImage || drawText)) {
        QuadBatch& batch = onScreen ? w.screen : w.world;
        Mat4 m = o.transform().localToWorldMatrix();
        // Multiplied on the right, the scale acts before the object's own matrix, and so shrinks
        // the corner offset as well as the quads.
        if (!onScreen) m = m * glm::scale(Mat4(1.0f), Vec3(kWorldUnitsPerFontPixel));
        batch.setTransform(m * glm::translate(Mat4(1.0f), Vec3(lo, 0.0f)));
        // The image goes first so that text on the same object lies over it.
        if (drawImage) {
            addImage(batch, w.atlas, size, lookOf(*image, button != nullptr, tint, w.atlas));
            ++(onScreen ? w.counts.images : w.counts.worldImages);
        }
        if (drawText) {
            addText(w, batch, *text, size, tint);
            ++(onScreen ? w.counts.texts : w.counts.worldLabels);
        }
    }
    // Children are visited even when this object drew nothing, since they may have a canvas of
    // their own.
    for (const Object* child : o.children())
        visit(w, *child, inCanvas, canvasOn, tint);
}

}  // namespace

OverlayCounts buildOverlay(const Scene& scene, GlyphAtlas& atlas, TextCache& cache, KindMemo& kinds,
                           QuadBatch& screen, QuadBatch& world) {
    screen.clear();
    world.clear();
    Walk w{atlas, cache, kinds, screen, world, {}};
    for (const Object* root : scene.roots())
        visit(w, *root, false, false, Vec4(1.0f));
    // Must follow the whole walk, once every layout of this frame has been asked for.
    cache.endFrame();
    return w.counts;
}

}  // namespace sawline
