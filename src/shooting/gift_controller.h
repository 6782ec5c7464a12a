#pragma once
// A gift on the road: saws fill its meter, and a full meter bursts it. The burst scatters the
// gift's pieces, adds 7 to the fire rate and turns every later shot of the run into a triple
// shot.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Slider;
class Text;
class Image;

class GiftController : public Component {
  public:
    Ref<Slider> slider;  // the meter, 0 to 100; saws add to its value
    Ref<Text> sliderText;
    Ref<Image> fillValue;   // the meter's fill image; the label shows its fill amount
    Ref<Object> childGift;  // parent of the loose pieces
    Ref<Object> animationObject;
    Ref<Object> textObj;      // message shown for a second at the burst
    Ref<Object> particalObj;  // idle effect
    bool isDoubleShoot = false;

    void onFrame() override;

  private:
    void Burst();

    bool burst_ = false;
};

}  // namespace sawline
