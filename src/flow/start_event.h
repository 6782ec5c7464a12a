#pragma once
// The start control: the first request raises the game-start event; later ones are ignored.

#include "platform/component.h"

namespace sawline {

class StartEvent : public Component {
  public:
    bool gameStarted = false;

    // Bound to the start control in scene data.
    void OnMouseDowns();
};

}  // namespace sawline
