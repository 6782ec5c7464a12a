#pragma once
// The compact amount format of money and prices: plain below 1000, "1,20K" below 10000
// (digits cut, not rounded), "12.3K" below a million, and unchanged from a million up.

#include <optional>
#include <string>

namespace sawline {

class Text;

struct AmountLabel {
    std::string text;
    int fontSize;
};

// The label for `v`, or nothing when the label is to be left as it is.
std::optional<AmountLabel> amountLabel(float v);

// Rewrites `label` with the amount format of `v`.
void applyAmountFormat(Text& label, float v);

}  // namespace sawline
