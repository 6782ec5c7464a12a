#include "player/player_controller.h"

namespace sawline {

// The contact rules come with the rest of the run (gates' effects, the station, rewards, the
// finish); until then the runner passes through everything.
void PlayerController::onContactEnter(Object&) {}
void PlayerController::onContactStay(Object&) {}
void PlayerController::onContactExit(Object&) {}

}  // namespace sawline
