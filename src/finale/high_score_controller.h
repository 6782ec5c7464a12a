#pragma once
// Marks the best run on the road: at the start, a score table where the stored best run
// ended; on a win that beats it, a second table at the runner's position.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Registry;

class HighScoreController : public Component {
  private:
    Ref<Object> highScoreObject;  // the table; its world x and y place every table
    Ref<Object> insPos;           // parent of the placed tables
    float beforeScore = 0.0f;     // the stored best as read at the start of the run

  public:
    void onEnabled() override;
    void onDisabled() override;

    void OnStart();
    void OnWin();
    // Places the stored best run's table, when there is a stored best above 0.
    void InstantTable();

  private:
    friend void registerFinish(Registry& r);
    void PlaceTable(float z);
};

}  // namespace sawline
