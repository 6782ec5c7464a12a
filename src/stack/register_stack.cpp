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

void checkStack(const Stack& s, const SceneCheck& ctx) {
    if (s.rotationSpeed < 0.0f)
        ctx.fail("rotationSpeed", "must be 0 or more (how fast items close in on the line)");
    for (std::size_t i = 0; i < s.finishPositions.size(); ++i) {
        if (!s.finishPositions[i])
            ctx.fail("finishPositions", "entry " + std::to_string(i) + " must name an object");
    }
}

void checkSteering(const PlayerControllerTwo& p, const SceneCheck& ctx) {
    if (p.workingArea < 0.0f)
        ctx.fail("workingArea", "must be 0 or more (half the width the runner may steer in)");
    if (p.rotationLimit < 0.0f) ctx.fail("rotationLimit", "must be 0 or more degrees");
}

void checkHole(const StackHole& h, const SceneCheck& ctx) {
    if (h.holeInNumber < 0) ctx.fail("holeInNumber", "must be 0 or more (an index into the line)");
}

}  // namespace

void registerStack(Registry& r) {
    r.add<Stack>("Stack")
        .field("childArray", &Stack::childArray)
        .field("childArrayValue", &Stack::childArrayValue)
        .field("positionHistory", &Stack::positionHistory)
        .field("rotationSpeed", &Stack::rotationSpeed)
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
    r.add<PlayerControllerTwo>("PlayerControllerTwo")
        .field("forwardSpeed", &PlayerControllerTwo::forwardSpeed)
        .field("horizontalSpeed", &PlayerControllerTwo::horizontalSpeed)
        .field("playerModel", &PlayerControllerTwo::playerModel)
        .field("workingArea", &PlayerControllerTwo::workingArea)
        .field("finishGame", &PlayerControllerTwo::finishGame)
        .field("input", &PlayerControllerTwo::input)
        .field("playerRotation", &PlayerControllerTwo::playerRotation)
        .field("roadRotation", &PlayerControllerTwo::roadRotation)
        .field("rotationLimit", &PlayerControllerTwo::rotationLimit)
        .check(&checkSteering);
    r.add<StackFinish>("StackFinish")
        .field("stopRunner", &StackFinish::stopRunner)
        .field("finishCamera", &StackFinish::finishCamera)
        .field("reached", &StackFinish::reached);
    r.add<StackHole>("StackHole")
        .field("sortNumber", &StackHole::sortNumber)
        .field("holeInNumber", &StackHole::holeInNumber)
        .field("reached", &StackHole::reached)
        .check(&checkHole);
}

}  // namespace sawline
