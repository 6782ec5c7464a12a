#pragma once
// The haptics switch: enables or disables the scene's haptic controller (which gates every
// pulse), shows its state with one of two icons and keeps it in the store across restarts.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Image;
class HapticController;

class HapticOnOffController : public Component {
  public:
    Ref<HapticController> haptic;
    Ref<Image> activeImage;   // shown while haptics are on
    Ref<Image> disableImage;  // shown while haptics are off
    bool hapticOff = false;

    void onBegin() override;

    // Flips the switch (bound to the haptics button).
    void ClickButton();

  private:
    void LoadSettings();
    void SaveSettings();
    void ClickIconChange();
};

}  // namespace sawline
