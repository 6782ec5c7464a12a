#pragma once
// The 2D parts of a frame as triangles over the glyph atlas:
//  - the screen-space overlay: every active object under an enabled Canvas, in hierarchy order
//    (which is the drawing order), its Image and then its Text; a Button that is not
//    interactable dims itself and everything under it;
//  - world-space labels: each Image and Text under no Canvas at all (a meter or a value over a
//    gate), in its object's plane (x right, y up, read from -z), 0.01 world units per pixel
//    times the object's world scale.

#include "platform/scene.h"
#include "render/component_kinds.h"
#include "render/quad_batch.h"
#include "render/text_cache.h"

namespace sawline {

struct OverlayCounts {
    int images = 0;
    int texts = 0;
    int worldImages = 0;
    int worldLabels = 0;
};

inline constexpr float kWorldUnitsPerFontPixel = 0.01f;

// Outline of labels, in distance-field units (about two base pixels).
inline constexpr float kLabelOutline = 0.19f;
// Bold labels: the strokes grow by about a base pixel and carry a wider, denser outline.
inline constexpr float kBoldWeight = 0.08f;
inline constexpr float kBoldOutline = 0.24f;

// Clears both batches and fills `screen` (screen pixels, origin bottom-left) and `world`
// (world units).
OverlayCounts buildOverlay(const Scene& scene, GlyphAtlas& atlas, TextCache& cache, KindMemo& kinds,
                           QuadBatch& screen, QuadBatch& world);

// The colour multiplied into a button that is not interactable and into its children.
inline constexpr Vec4 kDimmedTint{0.55f, 0.55f, 0.6f, 0.8f};

}  // namespace sawline
