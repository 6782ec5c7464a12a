#pragma once
// A floating reward text ("+2", "+100"): from the moment its object is switched on it pops in,
// rises and fades out, then (with `deactivateAtEnd`) switches itself off, so a text the game
// only ever shows leaves the screen. Its colour and place are put back when it is switched
// off, so the next showing starts the same way wherever the game put it.

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Text;
class Image;

class FloatAway : public Component {
  public:
    float rise = 110.0f;    // reference pixels risen over the whole showing
    float duration = 0.9f;  // seconds of real time, fade included
    float hold = 0.35f;     // seconds at full strength before the fade starts
    float pop = 1.35f;      // scale it pops in from, settling to its own
    bool deactivateAtEnd = false;

    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

  private:
    void apply(float alpha, float lift, float scale);

    struct Tint {
        Text* text = nullptr;
        Image* image = nullptr;
        float alpha = 1.0f;
    };
    std::vector<Tint> tints_;
    Vec3 basePosition_{0.0f};
    Vec3 baseScale_{1.0f};
    float age_ = 0.0f;
    bool showing_ = false;
};

}  // namespace sawline
