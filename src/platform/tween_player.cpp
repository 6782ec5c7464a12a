/*
 * Turns tween settings from scene data into one running tween, and registers the names and limits
 * those settings are read with. At begin the component writes the start value onto the object,
 * asks the runtime's tween system for the matching tween and keeps the handle. From then on the
 * tween system does the stepping; the component has no update of its own.
 */
#include "platform/tween_player.h"

#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/runtime.h"

namespace sawline {

// Each number has to equal the enumerator's value, so reordering TweenProperty means changing this
// table too. It is static because the returned span only points into it.
std::span<const EnumName> enumNames(TweenProperty) {
    static constexpr EnumName names[] = {{"position", 0},
                                         {"localPosition", 1},
                                         {"eulerAngles", 2},
                                         {"localEulerAngles", 3},
                                         {"localScale", 4}};
    return names;
}

std::span<const EnumName> enumNames(Ease) {
    static constexpr EnumName names[] = {
        {"Linear", 0},  {"InSine", 1},    {"OutSine", 2},    {"InOutSine", 3},  {"InQuad", 4},
        {"OutQuad", 5}, {"InOutQuad", 6}, {"InCubic", 7},    {"OutCubic", 8},   {"InOutCubic", 9},
        {"InBack", 10}, {"OutBack", 11},  {"InOutBack", 12}, {"OutBounce", 13}, {"OutElastic", 14}};
    return names;
}

std::span<const EnumName> enumNames(LoopType) {
    static constexpr EnumName names[] = {{"Restart", 0}, {"Yoyo", 1}};
    return names;
}

void TweenPlayer::onBegin() {
    Object& o = target ? *target : object();
    Transform& t = o.transform();
    TweenSystem& tweens = runtime().tweens();
    switch (property) {
        case TweenProperty::position:
            // Written before the tween runs, as a tween reads its start value from the object at
            // its first update after the delay.
            t.setPosition(from);
            tween_ = tweens.move(o, to, duration);
            break;
        case TweenProperty::localPosition:
            t.setLocalPosition(from);
            tween_ = tweens.localMove(o, to, duration);
            break;
        // Both ends are orientations: 0 to 270 about z turns 90 degrees backwards, and 0 to 360
        // does not turn.
        case TweenProperty::eulerAngles:
            t.setEulerAngles(from);
            tween_ = tweens.rotate(o, to, duration);
            break;
        case TweenProperty::localEulerAngles:
            t.setLocalEulerAngles(from);
            tween_ = tweens.localRotate(o, to, duration);
            break;
        case TweenProperty::localScale:
            t.setLocalScale(from);
            tween_ = tweens.scale(o, to, duration);
            break;
    }
    // The settings act on the record behind the handle, so the returned copies can be dropped. No
    // update has run since creation, so the delay is still accepted.
    tween_.setEase(ease).setLoops(loops, loopType).setDelay(delay);
}

void registerTweenComponents(Registry& r) {
    r.add<TweenPlayer>("TweenPlayer")
        .field("target", &TweenPlayer::target)
        .field("property", &TweenPlayer::property)
        .field("from", &TweenPlayer::from)
        .field("to", &TweenPlayer::to)
        .field("duration", &TweenPlayer::duration, {.min = 0})
        .field("ease", &TweenPlayer::ease)
        .field("loops", &TweenPlayer::loops, {.min = -1})
        .field("loopType", &TweenPlayer::loopType)
        .field("delay", &TweenPlayer::delay, {.min = 0});
}

}  // namespace sawline
