#pragma once
// A breakable block on the road. Its children are the cubes that saws knock off; the hit
// counter decides how many go per hit. An emptied block drops its tag, so saws pass it by.

#include "platform/component.h"

namespace sawline {

class BrakableValue : public Component {
  public:
    int myValue = 3;  // raised by every saw hit before the cubes are counted out

    void onFrame() override;
};

}  // namespace sawline
