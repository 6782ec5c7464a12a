#pragma once
// Spawns an effect at its own position when the scene starts, once.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;

class InsPartical : public Component {
  public:
    Ref<Object> partical;  // template of the effect

    void onBegin() override;
};

}  // namespace sawline
