#pragma once
// Activates the stored level object, advances the stored level and reloads the scene for every
// new attempt. "LEVEL" is the 0-based index of the level object (it wraps to a random level once
// the objects run out); "LEVELTEXT" is the displayed, 1-based number that never wraps.

#include <vector>

#include "platform/handle.h"
#include "platform/singleton.h"

namespace sawline {

class Object;

class LevelManager : public Singleton<LevelManager> {
  public:
    std::vector<Ref<Object>> levels;

    void onCreate() override;

    // The displayed level number ("LEVELTEXT", 1 when absent), not the object index.
    int GetCurrentLevelIndex() const;
    void LoadNextLevel();
    void ResetLevel();

  private:
    void LoadLevelWithIndex(int index);
};

}  // namespace sawline
