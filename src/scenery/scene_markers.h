#pragma once
// Components that only mark scene objects or receive animation events; they do nothing.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;

// Marks a collectable pick-up, which the runner's avatar recognises by it.
class ColletableController : public Component {};

// Carried by chests (recognised by their tag "chest"); holds the chest's sound object.
class ChestController : public Component {
  public:
    Ref<Object> soundObj;
};

// Receiver of animation events on its object.
class Event : public Component {
  public:
    void FireAnimationEvent() {}
};

// A scene-data anchor with no behaviour.
class MoveObject : public Component {};

}  // namespace sawline
