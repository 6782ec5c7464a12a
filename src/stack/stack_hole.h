#pragma once
// A hole in a stack-runner level: a trigger that, when a stack runner enters it, drops items
// of its line into the hole one after another.

#include "platform/component.h"

namespace sawline {

class Object;

class StackHole : public Component {
  public:
    // Written to the runner's Stack on arrival: items drop while its sortNumber is above 1,
    // from index holeInNumber on, every second item of the line.
    int sortNumber = 0;
    int holeInNumber = 0;
    // Set once a runner has arrived; the hole then ignores further contacts.
    bool reached = false;

    void onContactEnter(Object& other) override;
};

}  // namespace sawline
