/*
 * Translates contacts and newly revealed pieces into Happening values and hands them to the
 * scene's FeedbackEffects. HitFeedback plays at its own position, PickupFeedback at that of the
 * object touched, while TargetFeedback polls a counter instead of using contacts. Each keeps its
 * own cache for findFeedback and plays nothing when the scene has no effects.
 */
#include "presentation/hit_feedback.h"

#include <optional>

#include "finale/finish_gate_system.h"
#include "finale/medium_state_obj_script.h"
#include "gates/gate.h"
#include "platform/object.h"
#include "platform/ui_slider.h"
#include "presentation/feedback_effects.h"
#include "scenery/scene_markers.h"
#include "shooting/gift_controller.h"

namespace sawline {

namespace {

constexpr float kGiftFull = 100.0f;

std::optional<Happening> struck(const Object& other) {
    // Tested before the tags, so an object with this component counts as finishHit whatever its
    // tag.
    if (other.get<FinishGateSystem>()) return Happening::finishHit;
    if (other.compareTag("gate")) {
        const Gate* g = other.get<Gate>();
        if (!g) return std::nullopt;
        // One false flag is enough for coverBreak; gateHit needs both to be true.
        return !g->topBool || !g->bottomBool ? Happening::coverBreak : Happening::gateHit;
    }
    if (other.compareTag("breakable")) return Happening::blockHit;
    if (other.compareTag("gift")) {
        const GiftController* gift = other.get<GiftController>();
        const Slider* meter = gift ? gift->slider.get() : nullptr;
        // A gift at 100 or more, or one without a controller or slider, gives no effect.
        if (meter && meter->value() < kGiftFull) return Happening::giftHit;
        return std::nullopt;
    }
    if (other.compareTag("obstacle")) return Happening::obstacleHit;
    return std::nullopt;
}

}  // namespace

void HitFeedback::onContactEnter(Object& other) {
    std::optional<Happening> what = struck(other);
    if (!what) return;
    if (FeedbackEffects* fx = findFeedback(*this, effects_, searched_))
        fx->play(*what, transform().position());
}

void PickupFeedback::onContactEnter(Object& other) {
    std::optional<Happening> what;
    if (other.compareTag("cash")) what = Happening::cashPickup;
    if (other.compareTag("chest")) what = Happening::chestPickup;
    if (other.compareTag("obstacle")) what = Happening::bump;
    // Later tests overwrite earlier ones: an object tagged "cash" that also has this component
    // ends as gemPickup.
    if (other.get<ColletableController>()) what = Happening::gemPickup;
    if (!what) return;
    if (FeedbackEffects* fx = findFeedback(*this, effects_, searched_))
        fx->play(*what, other.transform().position());
}

void TargetFeedback::onBegin() {
    // Starting from the present count keeps pieces that are already revealed from setting off an
    // effect.
    if (const auto* target = object().get<MediumStateObjScript>()) opened_ = target->openedValue;
}

void TargetFeedback::onFrame() {
    const auto* target = object().get<MediumStateObjScript>();
    if (!target || target->openedValue == opened_) return;
    bool more = target->openedValue > opened_;
    // The old count serves as the child index: going from 2 to 3 plays at child 2, and a jump from
    // 2 to 5 plays once, also at child 2. A falling count is recorded without an effect.
    int piece = opened_;
    opened_ = target->openedValue;
    if (!more) return;
    FeedbackEffects* fx = findFeedback(*this, effects_, searched_);
    if (!fx) return;
    const Object* shown = piece < object().childCount() ? object().child(piece) : nullptr;
    fx->play(Happening::targetHit, (shown ? shown : &object())->transform().position());
}

}  // namespace sawline
