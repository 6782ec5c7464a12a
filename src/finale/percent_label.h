#pragma once
// The meters' percentage labels: the percent sign first, then the fill as a whole number
// ("%57" for a fill of 0.57), rounded half away from zero.

namespace sawline {

class Text;
class Image;

// Writes the label for `fill` (0 to 1) into `label` without allocating.
void setPercentLabel(Text& label, float fill);
// The same from an image's fill amount; does nothing when either is missing.
void setPercentLabel(Text* label, const Image* fill);

}  // namespace sawline
