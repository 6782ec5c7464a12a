#pragma once
// What a thrown saw or a fired cube shows when it strikes something: sparks, a flash, a shake
// or a sound through the scene's FeedbackEffects, chosen by what was struck and how it stands
// (a gate whose covers still hold breaks a cover; a full gift meter lets the saw through).
//
// List it before the component whose contact rule it accompanies (SawController), so it sees
// the struck object as the hit finds it: that rule may switch the projectile off, which ends
// the contact's delivery to the components after it.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class FeedbackEffects;

class HitFeedback : public Component {
  public:
    void onContactEnter(Object& other) override;

  private:
    Ref<FeedbackEffects> effects_;
    bool searched_ = false;
};

// The runner's side: pick-ups glitter (cash with a coin sound) and running into an obstacle
// shakes the picture. List it before the runner's contact rules, as above.
class PickupFeedback : public Component {
  public:
    void onContactEnter(Object& other) override;

  private:
    Ref<FeedbackEffects> effects_;
    bool searched_ = false;
};

// The station's target: a thud and sparks at each piece a stored cube reveals. It watches the
// target's count of revealed pieces, so it needs no place in any contact order.
class TargetFeedback : public Component {
  public:
    void onBegin() override;
    void onFrame() override;

  private:
    Ref<FeedbackEffects> effects_;
    bool searched_ = false;
    int opened_ = 0;
};

}  // namespace sawline
