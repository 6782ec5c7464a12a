/*
 * Registers the presentation components under their class names, binds their members to string
 * names and puts limits on some of the numbers. Three components also get a check function, which
 * tests what a limit on one number can't: that references are set, or how two fields relate.
 * Problems are reported through the SceneCheck under the name of the field concerned.
 */
#include "finale/finish_controller.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "presentation/counter_pulse.h"
#include "presentation/feedback_effects.h"
#include "presentation/float_away.h"
#include "presentation/hit_feedback.h"
#include "presentation/level_progress.h"
#include "presentation/run_summary.h"
#include "presentation/runner_rig.h"
#include "presentation/shop_button_feel.h"
#include "presentation/spin.h"
#include "presentation/tutorial_hand.h"

namespace sawline {

namespace {

// The other joints and aim may stay empty: RunnerRig skips joints that aren't set and uses a fixed
// angle for the right arm when there is no aim.
void checkRig(const RunnerRig& rig, const SceneCheck& ctx) {
    if (rig.object().isTemplate()) return;
    if (!rig.animator) ctx.fail("animator", "needs the character's state machine");
    if (!rig.hips) ctx.fail("hips", "needs the joint the legs and chest hang from");
}

// LevelProgress::onFrame returns before touching the bar when either of these is missing. It tests
// fill and marker for itself, so they are optional. Templates are not exempt here, unlike in
// checkRig.
void checkProgress(const LevelProgress& p, const SceneCheck& ctx) {
    if (!p.follower) ctx.fail("follower", "needs the runner's RoadFollower");
    if (!p.finish) ctx.fail("finish", "needs the object where the bar is full");
}

void checkFloat(const FloatAway& f, const SceneCheck& ctx) {
    // Equal values fail too, since a hold as long as the duration leaves no time to fade. The
    // negated less-than also catches a NaN in either field, which a plain >= test would let
    // through.
    if (!(f.hold < f.duration)) ctx.fail("hold", "must be shorter than the duration");
}

}  // namespace

void registerPresentation(Registry& r) {
    r.add<Spin>("Spin").field("axis", &Spin::axis).field("speed", &Spin::speed);
    // strideLength divides the distance covered to advance the stride, and at zero or below the
    // legs' phase would stand still, hence its limit. runSpeed is the ground speed above which the
    // running pose blends in.
    r.add<RunnerRig>("RunnerRig")
        .field("animator", &RunnerRig::animator)
        .field("aim", &RunnerRig::aim)
        .field("hips", &RunnerRig::hips)
        .field("chest", &RunnerRig::chest)
        .field("head", &RunnerRig::head)
        .field("shoulderLeft", &RunnerRig::shoulderLeft)
        .field("shoulderRight", &RunnerRig::shoulderRight)
        .field("elbowLeft", &RunnerRig::elbowLeft)
        .field("elbowRight", &RunnerRig::elbowRight)
        .field("hipLeft", &RunnerRig::hipLeft)
        .field("hipRight", &RunnerRig::hipRight)
        .field("kneeLeft", &RunnerRig::kneeLeft)
        .field("kneeRight", &RunnerRig::kneeRight)
        .field("strideLength", &RunnerRig::strideLength, {.above = 0})
        .field("runSpeed", &RunnerRig::runSpeed)
        .check(&checkRig);
    // No reference is required: play passes over empty ones, so a scene may supply only some of
    // the effects.
    r.add<FeedbackEffects>("FeedbackEffects")
        .field("sparks", &FeedbackEffects::sparks)
        .field("flash", &FeedbackEffects::flash)
        .field("glitter", &FeedbackEffects::glitter)
        .field("hitSound", &FeedbackEffects::hitSound)
        .field("thudSound", &FeedbackEffects::thudSound)
        .field("coinSound", &FeedbackEffects::coinSound);
    // These three have no fields because they find the effects in the scene at run time through
    // findFeedback.
    r.add<HitFeedback>("HitFeedback");
    r.add<PickupFeedback>("PickupFeedback");
    r.add<TargetFeedback>("TargetFeedback");
    // The limits cover duration and hold singly, and checkFloat adds the relation between them.
    // The defaults, 0.9 and 0.35, pass both.
    r.add<FloatAway>("FloatAway")
        .field("rise", &FloatAway::rise)
        .field("duration", &FloatAway::duration, {.above = 0})
        .field("hold", &FloatAway::hold, {.min = 0})
        .field("pop", &FloatAway::pop)
        .field("deactivateAtEnd", &FloatAway::deactivateAtEnd)
        .check(&checkFloat);
    r.add<TutorialHand>("TutorialHand")
        .field("sweep", &TutorialHand::sweep)
        .field("period", &TutorialHand::period, {.above = 0});
    r.add<ShopButtonFeel>("ShopButtonFeel")
        .field("upgrade", &ShopButtonFeel::upgrade)
        .field("levelText", &ShopButtonFeel::levelText)
        .field("purchaseSound", &ShopButtonFeel::purchaseSound)
        .field("denySound", &ShopButtonFeel::denySound);
    // markerFrom may be greater than markerTo; the marker then travels toward lower x as the bar
    // fills.
    r.add<LevelProgress>("LevelProgress")
        .field("follower", &LevelProgress::follower)
        .field("finish", &LevelProgress::finish)
        .field("fill", &LevelProgress::fill)
        .field("marker", &LevelProgress::marker)
        .field("markerFrom", &LevelProgress::markerFrom)
        .field("markerTo", &LevelProgress::markerTo)
        .check(&checkProgress);
    // A countTime of 0 is allowed: RunSummary then shows the full amount at once.
    r.add<RunSummary>("RunSummary")
        .field("panel", &RunSummary::panel)
        .field("coinsText", &RunSummary::coinsText)
        .field("scoreText", &RunSummary::scoreText)
        .field("finish", &RunSummary::finish)
        .field("countTime", &RunSummary::countTime, {.min = 0});
    // threshold is a multiple of the icon's resting scale, not an absolute size, and an echoAmount
    // of 0 leaves the echo at its own size.
    r.add<CounterPulse>("CounterPulse")
        .field("sound", &CounterPulse::sound)
        .field("echo", &CounterPulse::echo)
        .field("threshold", &CounterPulse::threshold)
        .field("echoAmount", &CounterPulse::echoAmount);
}

}  // namespace sawline
