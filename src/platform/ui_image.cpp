/*
 * Supplies the number of fill origins per method and the guarded setter for an image's drawn
 * fraction.
 */
#include "platform/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"

namespace sawline {

int fillOriginCount(FillMethod method) {
    switch (method) {
        case FillMethod::horizontal:
        case FillMethod::vertical:
            return 2;
        case FillMethod::radial360:
            return 4;
        case FillMethod::none:
            break;
    }
    return 1;
}

void Image::setFillAmount(float amount) {
    // Checked before the clamp, since std::clamp would pass a NaN through: both of its comparisons
    // are false.
    if (std::isnan(amount)) {
        log().write("Image " + object().path() + ": ignored a fill amount that is not a number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace sawline
