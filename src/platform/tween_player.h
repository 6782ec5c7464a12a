#pragma once
// A tween set up in scene data: at onBegin it puts `property` of `target` (this object when none
// is given) at `from`, then tweens it to `to` over `duration` seconds after `delay`, with `ease`
// and `loops` cycles (-1: forever) of `loopType`. For moving obstacles, pulsing pick-ups and
// benchmark scenes:
//
//   {"type": "TweenPlayer", "property": "localScale", "from": [1, 1, 1], "to": [1.2, 1.2, 1.2],
//    "duration": 0.4, "ease": "InOutSine", "loops": -1, "loopType": "Yoyo"}
//
// Rotations are Euler angles in degrees, tweened the shortest way round. The tween is the tween
// system's own: it belongs to the target object and ends with it.

#include <cstdint>
#include <span>

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/ease.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace sawline {

enum class TweenProperty : std::uint8_t {
    position,
    localPosition,
    eulerAngles,
    localEulerAngles,
    localScale,
};

std::span<const EnumName> enumNames(TweenProperty);
std::span<const EnumName> enumNames(Ease);
std::span<const EnumName> enumNames(LoopType);

class TweenPlayer : public Component {
  public:
    Ref<Object> target;
    TweenProperty property = TweenProperty::localPosition;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float duration = 1.0f;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0.0f;

    void onBegin() override;

    // The tween started at onBegin (inert once it has ended).
    Tween tween() const { return tween_; }

  private:
    Tween tween_;
};

}  // namespace sawline
