/*
 * Compares the purchase count with the one last shown, once a frame, and turns a rise into a timer
 * for the pop and a press on the dimmed button into a timer for the shake. Scale and position are
 * derived from the two timers, which run down on unscaled time, so a slowed or stopped game clock
 * does not freeze the feedback.
 */
#include "presentation/shop_button_feel.h"

#include <charconv>
#include <cmath>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_text.h"
#include "shooting/game_controller.h"

namespace sawline {

namespace {

constexpr float kPopTime = 0.28f;
constexpr float kShakeTime = 0.32f;

void play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

}  // namespace

int ShopButtonFeel::purchases() const {
    const GameController* gc = GameController::instance.get();
    if (!gc) return 0;
    switch (upgrade) {
        case Upgrade::fireRate:
            return gc->pressFireRate;
        case Upgrade::range:
            return gc->pressRange;
        case Upgrade::saw:
            return gc->pressBuySaw;
    }
    return 0;
}

void ShopButtonFeel::onFrame() {
    const float dt = clock().unscaledDeltaTime();
    const int bought = purchases();
    if (bought != shown_) {
        // The -1 that shown_ starts with lets the first frame write the label without a pop; a
        // count that falls updates the label silently too.
        if (shown_ >= 0 && bought > shown_) {
            pop_ = kPopTime;
            play(purchaseSound);
        }
        shown_ = bought;
        if (Text* label = levelText.get()) {
            char line[16] = "Lv ";
            auto [end, ec] = std::to_chars(line + 3, line + sizeof line, bought + 1);
            if (ec == std::errc()) label->setText(std::string_view(line, end));
        }
    }

    // A press on the button while it is dimmed.
    const Input& in = input();
    const Button* button = object().get<Button>();
    if (button && !button->interactable && in.pointerPressedThisFrame() &&
        screenRect(object()).contains(in.pointerPosition())) {
        shake_ = kShakeTime;
        play(denySound);
    }

    // Both movements are applied as changes of what they added last frame, so a layout that
    // moves the button meanwhile keeps its say.
    pop_ = std::max(0.0f, pop_ - dt);
    shake_ = std::max(0.0f, shake_ - dt);
    // Half a sine wave: 1 at both ends and 1.18 at half time, when pop_ is 0.14.
    float grow =
        pop_ > 0.0f ? 1.0f + 0.18f * std::sin((1.0f - pop_ / kPopTime) * 3.14159265f) : 1.0f;
    float u = shake_ / kShakeTime;
    float nudge = shake_ > 0.0f ? 14.0f * u * std::sin(u * 40.0f) : 0.0f;
    Transform& t = transform();
    if (grow != grow_) {
        // Dividing by the factor already applied swaps it out: going from 1.1 to 1.18 multiplies
        // by about 1.073.
        t.setLocalScale(t.localScale() * (grow / grow_));
        grow_ = grow;
    }
    if (nudge != nudge_) {
        t.setLocalPosition(t.localPosition() + Vec3(nudge - nudge_, 0.0f, 0.0f));
        nudge_ = nudge;
    }
}

}  // namespace sawline
