#pragma once
// Something a pointer press can activate (UI buttons); the runtime routes clicks to it.

#include "platform/component.h"

namespace sawline {

class Clickable : public Component {
  public:
    // Returns false when the press is ignored (for example a button that is not interactable).
    virtual bool click() = 0;
};

}  // namespace sawline
