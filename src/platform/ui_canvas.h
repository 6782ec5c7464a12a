#pragma once
// The screen-space overlay: the canvas at the UI root and the rectangles of its elements.
//
// World units below a canvas are screen pixels, origin at the bottom-left, y up. Elements are
// authored in reference pixels relative to the canvas centre; the canvas fits itself to the
// actual screen by standing at the screen centre with the largest uniform scale that keeps the
// whole reference rectangle on screen (screen height / reference height, or the width ratio
// on a screen narrower than the reference, a tall phone). An element's world position is
// therefore its screen pixel position, and game code places an element at a screen point by
// setting its world position. A UiAnchor keeps an element at an edge or corner of the screen
// on any shape of screen.

#include <array>

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Object;

class Canvas : public Component {
  public:
    // The resolution the UI is laid out for, in reference pixels.
    Vec2 referenceResolution{720.0f, 1280.0f};

    // The fit follows the screen size: applied when enabled and again every frame.
    void onEnabled() override { fit(); }
    void onFrame() override { fit(); }

    // Places the canvas at the screen centre with the scale for the current screen size.
    void fit();
    // Screen pixels per reference pixel.
    float scaleFactor() const;
    // The screen in reference pixels: the canvas's own rectangle, centred on it.
    Vec2 size() const;
};

// The rectangle of a UI element in its object's frame (reference pixels below a canvas).
class RectTransform : public Component {
  public:
    Vec2 size{100.0f, 100.0f};
    // The point of the rectangle that sits at the object's position: (0, 0) bottom-left,
    // (1, 1) top-right.
    Vec2 pivot{0.5f, 0.5f};
};

// Holds an element at a point of its parent's rectangle (the screen, for a canvas's children)
// other than the centre its position counts from: its local position is the scene's, measured
// from `anchor` ((0, 0) the bottom-left corner, (1, 1) the top-right, (0.5, 1) the top edge's
// middle). Applied when enabled and every frame, so it follows the screen's shape; moves made
// meanwhile (tweens, game code) are kept, as only the change of the anchor's offset is added.
// With `stretch` the element's own rectangle takes the parent's size as well (full-screen
// panels and their backdrops).
class UiAnchor : public Component {
  public:
    Vec2 anchor{0.5f, 0.5f};
    bool stretch = false;

    void onEnabled() override { place(); }
    void onFrame() override { place(); }
    void place();

  private:
    Vec2 applied_{0.0f};  // the offset added to the local position so far
};

// An axis-aligned rectangle in screen pixels.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Half-open: the left and bottom edges belong to the rectangle, the right and top edges do
    // not, so two rectangles sharing an edge never both hold a point. Empty rectangles hold none.
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
};

// Corners of an element's rectangle in world units (screen pixels below a canvas), through its
// world position, rotation and scale: bottom-left, top-left, top-right, bottom-right. The
// rectangle comes from the object's RectTransform, or the whole screen for a canvas; an object
// with neither has an empty rectangle at its position.
std::array<Vec2, 4> screenCorners(const Object& object);
// Bounds of `screenCorners` (the rectangle itself when the element is not rotated).
ScreenRect screenRect(const Object& object);

}  // namespace sawline
