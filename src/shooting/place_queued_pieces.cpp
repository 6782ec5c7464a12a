#include "platform/object.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/tween.h"
#include "shooting/breakable_obj.h"
#include "shooting/game_controller.h"

namespace sawline {

// Knocked-off block pieces queued this frame are tweened onto the side conveyor: each to a
// random spot across the lane, and ahead along the road by its place in the queue, a little
// ahead for pieces marked to move only a little.
void GameController::PlaceQueuedPieces() {
    if (isPlaceObjects.empty()) return;
    TweenSystem& tweens = runtime().tweens();
    for (std::size_t i = 0; i < isPlaceObjects.size(); ++i) {
        Object* piece = isPlaceObjects[i].get();
        if (!piece) continue;
        tweens.moveX(*piece, random().range(-11.5f, -9.5f), 0.5f);
        const auto* cube = piece->get<BreakableObj>();
        int place = static_cast<int>(i);
        int ahead = cube && cube->isMoveLitte ? place / 10 + 5 : place + 20;
        tweens.moveZ(*piece, piece->transform().position().z + static_cast<float>(ahead), 0.5f);
    }
    isPlaceObjects.clear();
}

}  // namespace sawline
