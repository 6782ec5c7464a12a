#pragma once
// What the win panel tells: the coins earned in this run, counting up once the panel shows,
// and the finish point reached (as a multiplier "x3"). It lives on an object that is active
// from the start, so it sees the money when the run begins.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class FinishController;
class Object;
class Text;

class RunSummary : public Component {
  public:
    Ref<Object> panel;  // the win panel; counting starts when it shows
    Ref<Text> coinsText;
    Ref<Text> scoreText;
    Ref<FinishController> finish;
    float countTime = 1.2f;  // seconds the count takes

    void onFrame() override;

  private:
    bool running_ = false;
    float startMoney_ = 0.0f;
    float shownFor_ = -1.0f;  // seconds since the panel showed; negative before
    int shownCoins_ = -1;
    int shownScore_ = -1;
};

}  // namespace sawline
