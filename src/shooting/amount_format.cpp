/*
 * Picks text and font size by the size of the amount, with smaller type for larger amounts.
 */
#include "shooting/amount_format.h"

#include "platform/numbers.h"
#include "platform/ui_text.h"

namespace sawline {

std::optional<AmountLabel> amountLabel(float v) {
    if (v < 1000.0f) return AmountLabel{numberText(v), 45};
    if (v < 10000.0f) {
        // Works on the written digits, so 1299 gives "1,29K". The range test above guarantees the
        // three leading digits read here.
        std::string digits = numberText(v);
        std::string text;
        text += digits[0];
        text += ',';
        text += digits[1];
        text += digits[2];
        text += 'K';
        return AmountLabel{std::move(text), 40};
    }
    if (v < 1000000.0f) return AmountLabel{fixedText(v / 1000.0f, 1) + "K", 35};
    return std::nullopt;
}

void applyAmountFormat(Text& label, float v) {
    if (auto l = amountLabel(v)) {
        label.setText(l->text);
        label.setFontSize(l->fontSize);
    }
}

}  // namespace sawline
