#pragma once
// UI images as triangles: plain rectangles, rounded tiles, discs and coins, drawn whole or cut
// by their fill (from one side, or swept around the centre).

#include <string_view>

#include "platform/ui_image.h"
#include "render/glyph_atlas.h"
#include "render/quad_batch.h"

namespace sawline {

enum class ImageShape {
    rect,       // the plain rectangle (no sprite, or a sprite name the renderer does not know)
    rounded,    // "rounded": a tile with round corners
    pill,       // "pill": a bar with fully round ends
    disc,       // "circle": the largest disc in the rectangle's square
    coin,       // "coin": a disc with a darker rim and a star struck on its face
    switchOn,   // "switch_on": a pill-shaped switch track with its white knob at the right
    switchOff,  // "switch_off": the same with the knob at the left
    icon,       // an icon's name (icon_shapes.h): the icon in the rectangle's centred square
};

// The shape a sprite name asks for; `isIcon` says the name is one of the atlas's icons.
// Buttons without a sprite are drawn as raised tiles.
ImageShape shapeForSprite(std::string_view sprite, bool isButton, bool isIcon = false);

struct ImageLook {
    ImageShape shape = ImageShape::rect;
    Vec4 color{1.0f};
    FillMethod fillMethod = FillMethod::none;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raised = false;                // a darker lip below the tile, as on the game's buttons
    const AtlasRegion* icon = nullptr;  // the atlas region of an icon shape
};

// Appends the image covering [0, size] in element-local pixels (the batch's transform maps
// them on). Shapes with round parts sample the atlas's disc, the rest its white block.
void addImage(QuadBatch& batch, const GlyphAtlas& atlas, Vec2 size, const ImageLook& look);

}  // namespace sawline
