/*
 * Registers the reward components, the flying money icons, the pooled click texts and the gift
 * meter, and attaches to each a check on its scene wiring. The first two share a helper that
 * insists their screen targets sit under a canvas, and both skip templates. The gift's check goes
 * further: it also tests the meter's range and the physics components on each piece.
 */
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/rigidbody.h"
#include "platform/ui.h"
#include "shooting/click.h"
#include "shooting/gift_controller.h"
#include "shooting/money_to_ui.h"

namespace sawline {

namespace {

// Both effects place objects at screen points through their world position, which only means
// pixels under a canvas.
void requireOverlay(const Ref<Object>& o, const char* field, const SceneCheck& ctx) {
    // The reference is dereferenced without a test of its own, so callers report an empty one
    // before calling.
    if (!o->getInParent<Canvas>())
        ctx.fail(field, "\"" + o->path() + "\" must be inside a Canvas (a screen-space overlay)");
}

// Tests run in dependency order: the slider is checked for presence before its range is read, and
// childGift before its children are walked. Keep each presence test ahead of the code that uses
// the reference.
void checkGift(const GiftController& g, const SceneCheck& ctx) {
    if (!g.slider) ctx.fail("slider", "needs the gift's meter");
    // The value 100 must be reachable and must lie above the bottom of the meter. A range of 0 to
    // 100 passes; 0 to 99 fails at the top, and 100 to 200 fails because the minimum must be
    // strictly lower.
    if (!(g.slider->minValue() < 100.0f && g.slider->maxValue() >= 100.0f))
        ctx.fail("slider", "the meter must run from below 100 to at least 100 (it has " +
                               numberText(g.slider->minValue()) + " to " +
                               numberText(g.slider->maxValue()) + ")");
    if (!g.sliderText) ctx.fail("sliderText", "needs the meter's percentage label");
    if (!g.fillValue) ctx.fail("fillValue", "needs the meter's fill image");
    if (!g.textObj) ctx.fail("textObj", "needs the message shown at the burst");
    if (!g.particalObj) ctx.fail("particalObj", "needs the idle effect");
    // The emptiness test comes first so that the Animator lookup is skipped for a missing object.
    if (!g.animationObject || !g.animationObject->get<Animator>())
        ctx.fail("animationObject", "needs an object with the gift's Animator");
    if (!g.childGift) ctx.fail("childGift", "needs the parent of the gift's pieces");
    // Only direct children count as pieces, and both components are required on each. A parent
    // without children passes.
    for (const Object* piece : g.childGift->children()) {
        if (!piece->get<Rigidbody>() || !piece->get<BoxCollider>())
            ctx.fail("childGift", "piece \"" + piece->path() +
                                      "\" needs a Rigidbody and a BoxCollider to fly off");
    }
}

}  // namespace

void registerRewards(Registry& r) {
    r.add<MoneyToUI>("MoneyToUI")
        .field("mainCam", &MoneyToUI::mainCam)
        .field("activeObject", &MoneyToUI::activeObject)
        .field("targetPos", &MoneyToUI::targetPos)
        .field("moneyBarScale", &MoneyToUI::moneyBarScale)
        .check(+[](const MoneyToUI& m, const SceneCheck& ctx) {
            // A template may leave its references empty; only other objects must be fully wired.
            if (m.object().isTemplate()) return;
            if (!m.mainCam)
                ctx.fail("mainCam", "needs the camera that maps world points to the screen");
            if (!m.activeObject)
                ctx.fail("activeObject", "needs the template of the flying money icon");
            if (!m.targetPos) ctx.fail("targetPos", "needs the HUD's money counter icon");
            requireOverlay(m.targetPos, "targetPos", ctx);
        });
    r.add<Click>("Click")
        .field("pooledObjects", &Click::pooledObjects)
        .field("objectToPool", &Click::objectToPool)
        .field("amountToPool", &Click::amountToPool)
        .field("clickParent", &Click::clickParent)
        .check(+[](const Click& c, const SceneCheck& ctx) {
            // With an amount of zero or less there is nothing to pool, so the template and the
            // container are not demanded.
            if (c.object().isTemplate() || c.amountToPool <= 0) return;
            if (!c.objectToPool)
                ctx.fail("objectToPool", "needs the template of one floating text");
            if (!c.clickParent) ctx.fail("clickParent", "needs the container of the pooled texts");
            requireOverlay(c.clickParent, "clickParent", ctx);
        });
    r.add<GiftController>("GiftController")
        .field("slider", &GiftController::slider)
        .field("sliderText", &GiftController::sliderText)
        .field("fillValue", &GiftController::fillValue)
        .field("childGift", &GiftController::childGift)
        .field("animationObject", &GiftController::animationObject)
        .field("textObj", &GiftController::textObj)
        .field("particalObj", &GiftController::particalObj)
        .field("isDoubleShoot", &GiftController::isDoubleShoot)
        .check(&checkGift);
}

}  // namespace sawline
