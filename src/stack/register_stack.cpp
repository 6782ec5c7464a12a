/*
 * Registers the carried stack, its player controller and the finish and hole markers, binding
 * their members to scene-data names. Limits on single numbers sit beside the fields, while a
 * separate check covers the list of finish positions, which needs a look at each entry. The
 * included ease names let the stack's easing mode be a field like the others.
 */
#include <string>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/registry.h"
#include "platform/rigidbody.h"
#include "player/player_controller_two.h"
#include "player/touch_input.h"
#include "stack/ease_names.h"
#include "stack/stack.h"
#include "stack/stack_finish.h"
#include "stack/stack_hole.h"

namespace sawline {

namespace {

// An empty entry matters because FinishRoutine works from the last item to the first and stops at
// a missing spot: with entry 2 empty, items 2, 1 and 0 are never moved to their places. Numbers in
// the message count from 0. The list's length is not tested, since the number of items depends on
// what is collected; FinishRoutine logs a shortfall.
void checkStack(const Stack& s, const SceneCheck& ctx) {
    for (std::size_t i = 0; i < s.finishPositions.size(); ++i) {
        if (!s.finishPositions[i])
            ctx.fail("finishPositions", "entry " + std::to_string(i) + " must name an object");
    }
}

}  // namespace

void registerStack(Registry& r) {
    // rotationSpeed may not be negative because followLine caps its easing factor only from above.
    // A speed of 10 over a 0.02 second frame closes 0.2 of the gap; a negative speed would push
    // items away from their targets. Of the operations, FinishControl does nothing until isFinish
    // is set, and HoleControl drops items only while sortNumber is above 1.
    r.add<Stack>("Stack")
        .field("childArray", &Stack::childArray)
        .field("childArrayValue", &Stack::childArrayValue)
        .field("positionHistory", &Stack::positionHistory)
        .field("rotationSpeed", &Stack::rotationSpeed, {.min = 0})
        .field("followValue", &Stack::followValue)
        .field("player", &Stack::player)
        .field("isFinish", &Stack::isFinish)
        .field("isCrashMan", &Stack::isCrashMan)
        .field("finishPositions", &Stack::finishPositions)
        .field("sortNumber", &Stack::sortNumber)
        .field("holeInNumber", &Stack::holeInNumber)
        .field("insObjects", &Stack::insObjects)
        .field("test", &Stack::test)
        .field("money", &Stack::money)
        .field("audio", &Stack::audio)
        .field("speed", &Stack::speed)
        .field("bodySpeed", &Stack::bodySpeed)
        .field("steerSpeed", &Stack::steerSpeed)
        .field("collectValue", &Stack::collectValue)
        .field("velocity", &Stack::velocity)
        .field("bodyParts", &Stack::bodyParts)
        .field("moveX", &Stack::moveX)
        .field("lastPos", &Stack::lastPos)
        .field("rb", &Stack::rb)
        .field("childNumber", &Stack::childNumber)
        .field("crashValue", &Stack::crashValue)
        .field("crashDestroy", &Stack::crashDestroy)
        .field("childArrayListValue", &Stack::childArrayListValue)
        .field("spine", &Stack::spine)
        .field("rotationValue", &Stack::rotationValue)
        .field("isCrashHole", &Stack::isCrashHole)
        .field("finishPos", &Stack::finishPos)
        .field("holePos", &Stack::holePos)
        .field("followVirtualCam", &Stack::followVirtualCam)
        .field("isCase", &Stack::isCase)
        .field("isSort", &Stack::isSort)
        .field("casePosition", &Stack::casePosition)
        .field("finishCam", &Stack::finishCam)
        .field("easingMode", &Stack::easingMode)
        .op("ComeOnFunction", &Stack::ComeOnFunction)
        .op("FinishControl", &Stack::FinishControl)
        .op("HoleControl", &Stack::HoleControl)
        .check(&checkStack);
    // The minimum of 0 is inclusive, so a working area or rotation limit of zero is accepted.
    r.add<PlayerControllerTwo>("PlayerControllerTwo")
        .field("forwardSpeed", &PlayerControllerTwo::forwardSpeed)
        .field("horizontalSpeed", &PlayerControllerTwo::horizontalSpeed)
        .field("playerModel", &PlayerControllerTwo::playerModel)
        .field("workingArea", &PlayerControllerTwo::workingArea, {.min = 0})
        .field("finishGame", &PlayerControllerTwo::finishGame)
        .field("input", &PlayerControllerTwo::input)
        .field("playerRotation", &PlayerControllerTwo::playerRotation)
        .field("roadRotation", &PlayerControllerTwo::roadRotation)
        .field("rotationLimit", &PlayerControllerTwo::rotationLimit, {.min = 0});
    r.add<StackFinish>("StackFinish")
        .field("stopRunner", &StackFinish::stopRunner)
        .field("finishCamera", &StackFinish::finishCamera)
        .field("reached", &StackFinish::reached);
    // holeInNumber is kept from going negative here, whereas the field of the same name on Stack
    // has no limit and Stack::Wait tests it before indexing.
    r.add<StackHole>("StackHole")
        .field("sortNumber", &StackHole::sortNumber)
        .field("holeInNumber", &StackHole::holeInNumber, {.min = 0})
        .field("reached", &StackHole::reached);
}

}  // namespace sawline
