/*
 * Feeds the revealed count to the slider each frame, then the fill image to the label; the maximum
 * is the child count read once in onBegin.
 */
#include "finale/medium_state_obj_script.h"

#include "finale/percent_label.h"
#include "platform/object.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace sawline {

void MediumStateObjScript::onBegin() {
    if (mediumStateSlider)
        mediumStateSlider->setMaxValue(static_cast<float>(object().childCount()));
}

void MediumStateObjScript::onFrame() {
    if (mediumStateSlider) mediumStateSlider->setValue(static_cast<float>(openedValue));
    setPercentLabel(percentText.get(), fillValue.get());
}

}  // namespace sawline
