#pragma once
// Folds the settings sub-panel open (horizontal scale 1.7) and shut (0).

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/tween.h"

namespace sawline {

class Object;

class SettingsButton : public Component {
  public:
    Ref<Object> subObject;  // the sub-panel
    bool open = false;

    // Opens or closes the sub-panel (bound to the settings button).
    void Click();

  private:
    Tween fold_;  // the running open or close
};

}  // namespace sawline
