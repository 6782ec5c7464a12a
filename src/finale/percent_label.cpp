/*
 * Builds the label in a stack buffer for ordinary values and falls back to fixedText for the rest.
 */
#include "finale/percent_label.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/numbers.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace sawline {

void setPercentLabel(Text& label, float fill) {
    float percent = fill * 100.0f;
    // Within 1e9 the rounded value fits a 32-bit long, and the longest text, %-1000000000, takes
    // 12 of the 16 bytes.
    if (!std::isfinite(percent) || std::fabs(percent) > 1e9f) {
        label.setText("%" + fixedText(percent, 0));
        return;
    }
    char buf[16] = {'%'};
    long whole = std::lround(percent);  // half away from zero, as the "0" format
    auto res = std::to_chars(buf + 1, buf + sizeof(buf), whole);
    label.setText(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

void setPercentLabel(Text* label, const Image* fill) {
    if (label && fill) setPercentLabel(*label, fill->fillAmount());
}

}  // namespace sawline
