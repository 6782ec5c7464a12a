/*
 * Formats numbers into stack buffers and passes them through setText(), so a number that prints
 * the same as the current text leaves the revision alone.
 */
#include "platform/ui_text.h"

#include <charconv>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/object.h"

namespace sawline {

Vec2 alignmentAnchor(TextAlignment alignment) {
    int i = static_cast<int>(alignment);
    // Relies on the enum's row-by-row order: middleRight is 5, so column 2 gives x = 1 and row 1
    // gives y = 0.5.
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

void Text::setText(std::string_view text) {
    if (text_ == text) return;
    text_.assign(text);
    ++revision_;
}

void Text::setNumber(float value) {
    char buffer[48];
    std::size_t n = formatNumber(value, buffer, sizeof buffer);
    setText(std::string_view(buffer, n));
}

void Text::setInt(int value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    setText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Text::setFontSize(int size) {
    if (size < 1) {
        log().write("Text " + object().path() + ": font size " + intText(size) + " raised to 1");
        size = 1;
    }
    // Compared after the raise to 1, so asking for 0 at size 1 logs but forces no new layout.
    if (size == fontSize_) return;
    fontSize_ = size;
    ++revision_;
}

}  // namespace sawline
