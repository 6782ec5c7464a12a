#pragma once
// The sound switch: pauses or resumes all game audio, shows its state with one of two icons
// and keeps it in the store across restarts.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Image;

class SoundManager : public Component {
  public:
    Ref<Image> activeImage;   // shown while sound is on
    Ref<Image> disableImage;  // shown while sound is off
    bool soundOff = false;

    void onBegin() override;

    // Flips the switch (bound to the sound button).
    void ClickButton();

  private:
    void LoadSettings();
    void SaveSettings();
    void ClickIconChange();
};

}  // namespace sawline
