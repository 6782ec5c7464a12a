#pragma once
// The finish line of a stack-runner level: a trigger that, when a stack runner enters it,
// marks the run finished and sends the carried items to their finish spots.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;

class StackFinish : public Component {
  public:
    // Halt the runner at the line (switches its Stack off; the items still fly to their spots).
    bool stopRunner = true;
    // Optional shot of the finish, activated when the runner arrives.
    Ref<Object> finishCamera;
    // Set once a runner has arrived; the line then ignores further contacts.
    bool reached = false;

    void onContactEnter(Object& other) override;
};

}  // namespace sawline
