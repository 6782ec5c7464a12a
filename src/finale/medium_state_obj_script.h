#pragma once
// The station's target, whose children are the hidden pieces: shows the pieces revealed as a
// slider and as a percentage.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Slider;
class Text;
class Image;

class MediumStateObjScript : public Component {
  public:
    Ref<Slider> mediumStateSlider;
    int openedValue = 0;  // pieces revealed; raised by each cube that hits the target
    Ref<Text> percentText;
    Ref<Image> fillValue;  // the slider's fill image

    void onBegin() override;
    void onFrame() override;
};

}  // namespace sawline
