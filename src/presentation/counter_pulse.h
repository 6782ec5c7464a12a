#pragma once
// The coin counter's landing beat. The game swells the counter's coin icon as each flying coin
// lands; this plays a sound each time the icon swells past `threshold` times its resting scale
// (coins landing together, while it is still swollen, make one sound) and lets the amount
// beside it (`echo`) swell along by `echoAmount` of the icon's swell.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class AudioSource;
class Object;

class CounterPulse : public Component {
  public:
    Ref<AudioSource> sound;
    Ref<Object> echo;
    float threshold = 1.08f;
    float echoAmount = 0.4f;

    void onBegin() override;
    void onFrame() override;

  private:
    float rest_ = 1.0f;
    float last_ = 1.0f;
    float echoed_ = 1.0f;  // the factor applied to the echo now
};

}  // namespace sawline
