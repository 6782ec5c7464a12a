/*
 * Puts the steering and path components, TouchInput, PathDecected and PlayerController, into the
 * registry under their class names and binds their members to string names. ResetHorizontal is
 * registered as an op beside TouchInput's fields. No limit or check is attached here, so an empty
 * reference or an odd number draws no report from this code.
 */
#include "platform/path.h"
#include "platform/registry.h"
#include "player/path_decected.h"
#include "player/player_controller.h"
#include "player/touch_input.h"

namespace sawline {

void registerPlayer(Registry& r) {
    // velocityX is the state smoothDamp carries between frames, not a tuning value. The private
    // trackedFinger_ has no entry; onEnabled sets it.
    r.add<TouchInput>("TouchInput")
        .field("horizontal", &TouchInput::horizontal)
        .field("startTouch", &TouchInput::startTouch)
        .field("swipeDelta", &TouchInput::swipeDelta)
        .field("velocityX", &TouchInput::velocityX)
        .op("ResetHorizontal", &TouchInput::ResetHorizontal);
    r.add<PathDecected>("PathDecected").field("activePath", &PathDecected::activePath);
    // The strings repeat the member names letter for letter, complatedSound included. Renaming a
    // member alone leaves its registered name unchanged, so the two can drift apart.
    r.add<PlayerController>("PlayerController")
        .field("follower", &PlayerController::follower)
        .field("forwardSpeed", &PlayerController::forwardSpeed)
        .field("horizontalSpeed", &PlayerController::horizontalSpeed)
        .field("playerModel", &PlayerController::playerModel)
        .field("workingAreaPositive", &PlayerController::workingAreaPositive)
        .field("workingAreaNegative", &PlayerController::workingAreaNegative)
        .field("finishGame", &PlayerController::finishGame)
        .field("input", &PlayerController::input)
        .field("playerRotation", &PlayerController::playerRotation)
        .field("roadRotation", &PlayerController::roadRotation)
        .field("rotationLimit", &PlayerController::rotationLimit)
        .field("vacuumStart", &PlayerController::vacuumStart)
        .field("normalCam", &PlayerController::normalCam)
        .field("mediumStateCam", &PlayerController::mediumStateCam)
        .field("finalCam", &PlayerController::finalCam)
        .field("audioObjects", &PlayerController::audioObjects)
        .field("complatedSound", &PlayerController::complatedSound)
        .field("explosionStarEffect", &PlayerController::explosionStarEffect)
        .field("final", &PlayerController::final)
        .field("types", &PlayerController::types)
        .field("soHardValue", &PlayerController::soHardValue);
}

}  // namespace sawline
