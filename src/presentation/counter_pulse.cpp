/*
 * Compares the icon's x scale with its resting value each frame, plays the sound on an upward
 * crossing and scales the echo to match.
 */
#include "presentation/counter_pulse.h"

#include "platform/audio.h"
#include "platform/object.h"

namespace sawline {

void CounterPulse::onBegin() {
    rest_ = transform().localScale().x;
    last_ = rest_;
}

void CounterPulse::onFrame() {
    const float now = transform().localScale().x;
    const float edge = rest_ * threshold;
    // With rest 1 and threshold 1.08, a step from 1.05 to 1.10 sounds; 1.10 to 1.20 stays silent
    // because last_ is already past the edge.
    if (now > last_ && now > edge && last_ <= edge) {
        if (AudioSource* s = sound.get(); s && s->isActiveAndEnabled()) s->Play();
    }
    last_ = now;
    if (Object* e = echo.get(); e && rest_ > 0.0f) {
        float factor = 1.0f + (now / rest_ - 1.0f) * echoAmount;
        if (factor != echoed_) {
            Transform& t = e->transform();
            // Dividing by echoed_ takes out the factor applied earlier, so swells don't pile up.
            t.setLocalScale(t.localScale() * (factor / echoed_));
            echoed_ = factor;
        }
    }
}

}  // namespace sawline
