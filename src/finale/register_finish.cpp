/*
 * Registers the finale components with their field names and attaches checks that report missing
 * references through SceneCheck. The components test these references themselves and quietly skip
 * the work when one is empty, so the checks are what makes such a gap visible. Each field name
 * passed to fail is spelled as in the matching field call.
 */
#include "finale/finish_controller.h"
#include "finale/finish_gate_system.h"
#include "finale/finish_point.h"
#include "finale/high_score_controller.h"
#include "finale/ins_partical.h"
#include "platform/colliders.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/rigidbody.h"
#include "platform/ui_text.h"

namespace sawline {

namespace {

void checkFinishGate(const FinishGateSystem& g, const SceneCheck& ctx) {
    // Break opens the gate by disabling this collider. The field name is left empty because the
    // collider is a component, not a field of the gate.
    if (!g.object().get<BoxCollider>())
        ctx.fail("", "the finish gate \"" + g.object().path() +
                         "\" needs a BoxCollider for the runner and the saws to touch");
    if (!g.partical) ctx.fail("partical", "needs the break effect");
    if (!g.finishPlane) ctx.fail("finishPlane", "needs the gate's plane");
    if (!g.finishArea) ctx.fail("finishArea", "needs the gate's area");
    // Both conditions matter, since Break drops the cube through its Rigidbody and does nothing to
    // a cube without one.
    if (!g.finishMoneyCube || !g.finishMoneyCube->get<Rigidbody>())
        ctx.fail("finishMoneyCube",
                 "needs the money cube, with a Rigidbody, that drops at the break");
    if (!g.finishValueText) ctx.fail("finishValueText", "needs the Text that shows the value");
}

void checkInsPartical(const InsPartical& p, const SceneCheck& ctx) {
    if (!p.partical) ctx.fail("partical", "needs the effect to spawn");
}

}  // namespace

void registerFinish(Registry& r) {
    r.add<FinishGateSystem>("FinishGateSystem")
        .field("partical", &FinishGateSystem::partical)
        .field("finishPlane", &FinishGateSystem::finishPlane)
        .field("finishArea", &FinishGateSystem::finishArea)
        .field("finishMoneyCube", &FinishGateSystem::finishMoneyCube)
        .field("finishGateValue", &FinishGateSystem::finishGateValue)
        .field("isBroken", &FinishGateSystem::isBroken)
        .field("finishValueText", &FinishGateSystem::finishValueText)
        .check(&checkFinishGate);
    r.add<FinishPoint>("FinishPoint");
    // registerFinish is a friend of this class, and the check is a lambda in its body so that it
    // too can read the private members. onBegin overwrites maxScore from the store, so a value set
    // through the field does not last.
    r.add<FinishController>("FinishController")
        .field("finishPoints", &FinishController::finishPoints)
        .field("scoreBoard", &FinishController::scoreBoard)
        .field("maxScore", &FinishController::maxScore)
        .field("currentScore", &FinishController::currentScore)
        .check(+[](const FinishController& f, const SceneCheck& ctx) {
            if (!f.scoreBoard) ctx.fail("scoreBoard", "needs the score-board template");
            // The position in the list is the score, so an empty entry 3 would leave score 3
            // without a place for the board.
            for (std::size_t i = 0; i < f.finishPoints.size(); ++i) {
                if (!f.finishPoints[i])
                    ctx.fail("finishPoints",
                             "entry " + intText(static_cast<int>(i)) + " must name a finish point");
            }
        });
    r.add<HighScoreController>("HighScoreController")
        .field("highScoreObject", &HighScoreController::highScoreObject)
        .field("insPos", &HighScoreController::insPos)
        .field("beforeScore", &HighScoreController::beforeScore)
        .op("InstantTable", &HighScoreController::InstantTable)
        .check(+[](const HighScoreController& h, const SceneCheck& ctx) {
            // Templates are exempt, so their references may be empty.
            if (h.object().isTemplate()) return;
            if (!h.highScoreObject) ctx.fail("highScoreObject", "needs the score-table template");
            if (!h.insPos) ctx.fail("insPos", "needs the parent of the placed tables");
        });
    r.add<InsPartical>("InsPartical")
        .field("partical", &InsPartical::partical)
        .check(&checkInsPartical);
}

}  // namespace sawline
