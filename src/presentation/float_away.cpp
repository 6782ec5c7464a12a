/*
 * Animates rise, fade and scale from an age counted in unscaled time, so it ignores the game's
 * time scale. onEnabled captures the resting position, scale and alphas, and apply computes each
 * pose from those, so nothing accumulates between frames.
 */
#include "presentation/float_away.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace sawline {

void FloatAway::onEnabled() {
    Transform& t = transform();
    basePosition_ = t.localPosition();
    baseScale_ = t.localScale();
    tints_.clear();
    if (auto* text = object().get<Text>()) tints_.push_back({text, nullptr, text->color.a});
    if (auto* image = object().get<Image>()) tints_.push_back({nullptr, image, image->color.a});
    age_ = 0.0f;
    showing_ = true;
    apply(1.0f, 0.0f, pop);
}

void FloatAway::onDisabled() {
    // Without an earlier onEnabled the base values are mere defaults, and applying them would move
    // the object to its parent's origin.
    if (!showing_) return;
    showing_ = false;
    apply(1.0f, 0.0f, 1.0f);
}

void FloatAway::onFrame() {
    if (!showing_) return;
    age_ += clock().unscaledDeltaTime();
    float u = duration > 0.0f ? std::clamp(age_ / duration, 0.0f, 1.0f) : 1.0f;
    // The 0.99 cap keeps the divisor in the next line above zero. With duration 0.9 and hold 0.35,
    // fading starts at u = 0.39; at 0.45 s u is 0.5, fade 0.18 and alpha 0.97.
    float fadeFrom = duration > 0.0f ? std::clamp(hold / duration, 0.0f, 0.99f) : 0.0f;
    float fade = std::clamp((u - fadeFrom) / (1.0f - fadeFrom), 0.0f, 1.0f);
    float eased = 1.0f - (1.0f - u) * (1.0f - u);
    float settle = std::clamp(age_ / 0.15f, 0.0f, 1.0f);
    apply(1.0f - fade * fade, rise * eased, glm::mix(pop, 1.0f, settle));
    if (u >= 1.0f && deactivateAtEnd) object().setActive(false);
}

void FloatAway::apply(float alpha, float lift, float scale) {
    Transform& t = transform();
    t.setLocalPosition(basePosition_ + Vec3(0.0f, lift, 0.0f));
    t.setLocalScale(baseScale_ * scale);
    for (Tint& tint : tints_) {
        if (tint.text) tint.text->color.a = tint.alpha * alpha;
        if (tint.image) tint.image->color.a = tint.alpha * alpha;
    }
}

}  // namespace sawline
