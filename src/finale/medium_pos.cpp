#include "finale/medium_pos.h"

#include "platform/ui_text.h"
#include "shooting/game_controller.h"

namespace sawline {

void MediumPos::onFrame() {
    GameController* gc = GameController::instance.get();
    // A negative count (never reached in play) leaves the last shown count on screen.
    if (gc && mediumStateText && gc->mediumStateCubeTextValue >= 0)
        mediumStateText->setInt(gc->mediumStateCubeTextValue);
}

}  // namespace sawline
