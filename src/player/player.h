#pragma once
// The runner's avatar: collectables with sound and haptic feedback, the switch onto a bonus
// road and back, and the best score stored when a level is won.

#include "platform/handle.h"
#include "platform/singleton.h"

namespace sawline {

class Object;
class AudioSource;
class BonusRoadController;

class Player : public Singleton<Player> {
  public:
    int currentLevel = 0;           // compared with a bonus road's needed level
    float highScoreValue = 0.0f;    // this run's score, compared with the stored best
    Ref<AudioSource> collectSound;  // played on each collectable
    // When set, the run's score is the distance run along the road so far (the carrier's
    // follower), so a better best means a run that got further; otherwise the score keeps its
    // scene value.
    bool scoreByDistance = false;

    void onEnabled() override;
    void onFrame() override;
    void onDisabled() override;
    void onContactEnter(Object& other) override;

    float HighScore() const { return highScoreValue; }
    void OnStart() {}
    void OnWin();
    void OnLose() {}

  private:
    void Collect(Object& collectable);
    void EnterBonusRoad(const BonusRoadController& entrance);
    void LeaveBonusRoad(const BonusRoadController& end);
};

}  // namespace sawline
