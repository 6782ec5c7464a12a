#pragma once
// A coloured or sprite-textured rectangle, optionally drawn only in part (progress bars, radial
// timers). Its enabled flag shows or hides it.

#include <span>
#include <string>

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Registry;

// How `fillAmount` cuts the image: not at all, from one side, or as a sweep around the centre.
enum class FillMethod { none, horizontal, vertical, radial360 };

inline std::span<const EnumName> enumNames(FillMethod) {
    static constexpr EnumName names[] = {
        {"none", 0}, {"horizontal", 1}, {"vertical", 2}, {"radial360", 3}};
    return names;
}

// Number of valid `fillOrigin` values for a method. The origins are
//   horizontal: 0 left, 1 right;   vertical: 0 bottom, 1 top;
//   radial360:  0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
int fillOriginCount(FillMethod method);

class Image : public Component {
  public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    FillMethod fillMethod = FillMethod::none;
    int fillOrigin = 0;
    // Radial sweeps only.
    bool fillClockwise = true;
    // Sprite name for the renderer; empty draws a plain rectangle in `color`.
    std::string sprite;

    // The drawn fraction, 0..1; ignored with FillMethod::none.
    float fillAmount() const { return fillAmount_; }
    // Clamps into 0..1; a value that is not a number is ignored (with a log line).
    void setFillAmount(float amount);

  private:
    friend void registerUiComponents(Registry& registry);

    float fillAmount_ = 1.0f;
};

}  // namespace sawline
