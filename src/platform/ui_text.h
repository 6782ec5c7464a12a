#pragma once
// A text label: UTF-8 text, font size, colour and alignment inside its element's rectangle.
//
// Game code sets labels every frame (money, level, multipliers). Setting an unchanged value
// does nothing, and a changed one reuses the string's storage when it fits, so steady labels
// cost a comparison. `revision()` counts the changes of text and font size, for the renderer
// to know when to lay the label out again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Registry;

enum class TextAlignment {
    upperLeft,
    upperCenter,
    upperRight,
    middleLeft,
    middleCenter,
    middleRight,
    lowerLeft,
    lowerCenter,
    lowerRight,
};

inline std::span<const EnumName> enumNames(TextAlignment) {
    static constexpr EnumName names[] = {
        {"upperLeft", 0},  {"upperCenter", 1},  {"upperRight", 2},
        {"middleLeft", 3}, {"middleCenter", 4}, {"middleRight", 5},
        {"lowerLeft", 6},  {"lowerCenter", 7},  {"lowerRight", 8},
    };
    return names;
}

// Where the text block sits inside the rectangle: (0, 0) bottom-left, (1, 1) top-right.
Vec2 alignmentAnchor(TextAlignment alignment);

class Text : public Component {
  public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlignment alignment = TextAlignment::middleCenter;
    // Heavier strokes and a stronger outline, for values read from afar.
    bool bold = false;

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    // The default number text ("300", "2.5") and a whole number, formatted without allocating.
    void setNumber(float value);
    void setInt(int value);

    int fontSize() const { return fontSize_; }
    // Sizes below 1 are raised to 1 (with a log line).
    void setFontSize(int size);

    std::uint64_t revision() const { return revision_; }

  private:
    friend void registerUiComponents(Registry& registry);

    std::string text_;
    int fontSize_ = 14;
    std::uint64_t revision_ = 0;
};

}  // namespace sawline
