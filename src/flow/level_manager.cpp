/*
 * Chooses the level object to show when the scene loads and moves the stored progress on between
 * loads. LoadNextLevel and ResetLevel only request a reload; onCreate then reads the store again.
 */
#include "flow/level_manager.h"

#include "flow/progress_keys.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace sawline {

void LevelManager::onCreate() {
    if (!store().hasKey(keys::kLevel)) store().setInt(keys::kLevel, 0);
    LoadLevelWithIndex(store().getInt(keys::kLevel));
}

void LevelManager::LoadLevelWithIndex(int index) {
    int n = static_cast<int>(levels.size());
    if (index < n) {
        for (int i = 0; i < n; ++i) {
            if (Object* level = levels[static_cast<std::size_t>(i)].get())
                level->setActive(i == index);
        }
        return;
    }
    for (auto& level : levels) {
        if (level) level->setActive(false);
    }
    // Reached once the index passes the list: with 3 levels, a stored 3 becomes a random 0 to 2.
    // The pick is stored so that ResetLevel shows the same level again.
    int pick = random().range(0, n);
    store().setInt(keys::kLevel, pick);
    if (Object* level = levels[static_cast<std::size_t>(pick)].get()) level->setActive(true);
}

int LevelManager::GetCurrentLevelIndex() const {
    return store().getInt(keys::kLevelText, 1);
}

void LevelManager::LoadNextLevel() {
    // Both numbers are stored before the reload is requested.
    store().setInt(keys::kLevel, store().getInt(keys::kLevel) + 1);
    store().setInt(keys::kLevelText, store().getInt(keys::kLevelText, 1) + 1);
    runtime().requestSceneLoad(scene().name());
}

void LevelManager::ResetLevel() {
    runtime().requestSceneLoad(scene().name());
}

}  // namespace sawline
