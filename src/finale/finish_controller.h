#pragma once
// The finish zone's score: the finish points in road order (index = score), the score board
// that stands beside the best score's point, and the stored best finish score.

#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Object;
class Registry;

class FinishController : public Component {
  public:
    static inline Ref<FinishController> instance;

  private:
    std::vector<Ref<Object>> finishPoints;  // in road order
    Ref<Object> scoreBoard;  // the template until onBegin, then the board made from it
    int maxScore = 0;

  public:
    int currentScore = -1;  // finish points passed this run, minus one

    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onBegin() override;

    void OnWin();

  private:
    friend void registerFinish(Registry& r);
    // World z of finishPoints[score]; nothing when the score names no finish point.
    std::optional<float> finishPointZ(int score) const;
    void placeBoard(Vec3 position);
};

}  // namespace sawline
