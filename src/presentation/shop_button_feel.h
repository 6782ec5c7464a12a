#pragma once
// A shop button's extras: the upgrade's level ("Lv 3") beside the price the game writes, a
// short pop and a till sound when a purchase goes through, and a shake and a buzz when the
// player presses it while it cannot be afforded. It watches the purchase counts and the press,
// so the purchase itself stays the game's.

#include <span>

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class AudioSource;
class Text;

enum class Upgrade { fireRate, range, saw };

inline std::span<const EnumName> enumNames(Upgrade) {
    static constexpr EnumName names[] = {{"fireRate", 0}, {"range", 1}, {"saw", 2}};
    return names;
}

class ShopButtonFeel : public Component {
  public:
    Upgrade upgrade = Upgrade::fireRate;
    Ref<Text> levelText;  // shows "Lv N"
    Ref<AudioSource> purchaseSound;
    Ref<AudioSource> denySound;

    void onFrame() override;

  private:
    int purchases() const;

    int shown_ = -1;
    float pop_ = 0.0f;    // seconds left of the purchase pop
    float shake_ = 0.0f;  // seconds left of the refusal shake
    float grow_ = 1.0f;   // the scale factor applied now
    float nudge_ = 0.0f;  // the sideways offset applied now
};

}  // namespace sawline
