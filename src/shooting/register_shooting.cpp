/*
 * Registers the run state, the screen, the gun and the fire-rate logger, exposing their members as
 * scene fields and some methods as named operations. Two checks guard the links between them: the
 * run state must lead through the character model's first child to a gun with an Animator, and the
 * gun must name its muzzles, its saw templates and the object carrying the run state. The screen
 * and the logger have no check of their own.
 */
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"
#include "shooting/ui_manager.h"

namespace sawline {

namespace {

// Follows the chain from player to its first child to the components on that child, testing each
// link before the next one uses it. Child order therefore matters: inserting another object ahead
// of the hand makes this check look at the wrong one and report a missing ObjectPool.
void checkGameController(const GameController& gc, const SceneCheck& ctx) {
    if (!gc.player) ctx.fail("player", "the run state needs the character model (player)");
    Object* hand = gc.player->child(0);
    if (!hand) ctx.fail("player", "the character model needs a first child holding the gun");
    if (!hand->get<ObjectPool>())
        ctx.fail("player", "the first child of \"" + gc.player->path() + "\" has no ObjectPool");
    // checkObjectPool asks for the same Animator on the gun's own object, but it skips templates;
    // this test does not, and it names the player field as the place to look.
    if (!hand->get<Animator>())
        ctx.fail("player", "the first child of \"" + gc.player->path() + "\" has no Animator");
}

// Templates are exempt, so a gun kept as a template may have unfilled references. For other guns
// the tests cover what both kinds of shot need.
void checkObjectPool(const ObjectPool& gun, const SceneCheck& ctx) {
    if (gun.object().isTemplate()) return;
    // With 0 to 4 upgrades bought there are five states, so five entries are needed. The shop
    // label in UIManager shows MAX at 4; a higher cap there needs a larger number here, and in the
    // message below, which spells out 5.
    constexpr std::size_t kSawLevels = 5;  // one template per saw upgrade, 0 to 4 bought
    if (gun.bulletPrefabList.size() < kSawLevels)
        ctx.fail("bulletPrefabList", "needs at least 5 saw templates, one per saw upgrade; has " +
                                         std::to_string(gun.bulletPrefabList.size()));
    // Every entry is tested, including those past the fifth, so a longer list cannot hide an empty
    // slot.
    for (const auto& t : gun.bulletPrefabList) {
        if (!t) ctx.fail("bulletPrefabList", "every entry must name a saw template");
    }
    if (!gun.firePoint) ctx.fail("firePoint", "the gun needs the muzzle of its single shot");
    // The size test must stay first, since it keeps indexes 0 and 1 in range for the two tests
    // after it. Further entries are neither required nor inspected.
    if (gun.firePoints.size() < 2 || !gun.firePoints[0] || !gun.firePoints[1])
        ctx.fail("firePoints", "the triple shot needs two fire points");
    // The field names an object rather than the component, so the component has to be looked up on
    // it; pointing at some other object of the scene fails here.
    if (!gun.gameController || !gun.gameController->get<GameController>())
        ctx.fail("gameController", "must name the object carrying the GameController");
    // The field name is empty because the fault lies with the object itself, not with one of the
    // gun's fields.
    if (!gun.object().get<Animator>())
        ctx.fail("", "the gun's object \"" + gun.object().path() + "\" needs an Animator");
}

}  // namespace

// The strings are the names under which members and methods are registered, independent of the C++
// identifiers, so renaming a member in code does not require changing its string.
void registerShooting(Registry& r) {
    r.add<GameController>("GameController")
        .field("fireRate", &GameController::fireRate)
        .field("range", &GameController::range)
        .field("player", &GameController::player)
        .field("vacuumParent", &GameController::vacuumParent)
        .field("glovesHand", &GameController::glovesHand)
        .field("confettiPartical", &GameController::confettiPartical)
        .field("camera", &GameController::camera)
        .field("isPlaceObjects", &GameController::isPlaceObjects)
        .field("mediumState", &GameController::mediumState)
        .field("randomNumber", &GameController::randomNumber)
        .field("mediumStateCubeValue", &GameController::mediumStateCubeValue)
        .field("mediumStateCubeTextValue", &GameController::mediumStateCubeTextValue)
        .field("isFireContinue", &GameController::isFireContinue)
        .field("shootPartical", &GameController::shootPartical)
        .field("upgradePartical", &GameController::upgradePartical)
        .field("isMovePlayer", &GameController::isMovePlayer)
        .field("money", &GameController::money)
        .field("buySawMoneyValue", &GameController::buySawMoneyValue)
        .field("fireRateMoneyValue", &GameController::fireRateMoneyValue)
        .field("rangeMoneyValue", &GameController::rangeMoneyValue)
        .field("pressBuySaw", &GameController::pressBuySaw)
        .field("pressFireRate", &GameController::pressFireRate)
        .field("pressRange", &GameController::pressRange)
        .field("sawPower", &GameController::sawPower)
        .field("openedValue", &GameController::openedValue)
        .field("firstStateValue", &GameController::firstStateValue)
        .field("delayFirstValue", &GameController::delayFirstValue)
        .field("tutorialValue", &GameController::tutorialValue)
        .field("tutroial", &GameController::tutroial)
        .field("adDoubleShoot", &GameController::adDoubleShoot)
        .field("maxRate", &GameController::maxRate)
        .field("tryHardertText", &GameController::tryHardertText)
        .field("openObj", &GameController::openObj)
        .op("BuyFireRateFunction", &GameController::BuyFireRateFunction)
        .op("BuyRangeFunction", &GameController::BuyRangeFunction)
        .op("BuySawFunction", &GameController::BuySawFunction)
        .check(&checkGameController);
    // No check is attached: ui_manager.cpp tests each panel and label before using it, so a scene
    // may leave some of them out.
    r.add<UIManager>("UIManager")
        .field("startPanel", &UIManager::startPanel)
        .field("winPanel", &UIManager::winPanel)
        .field("losePanel", &UIManager::losePanel)
        .field("mainPanel", &UIManager::mainPanel)
        .field("moneyPanel", &UIManager::moneyPanel)
        .field("settingsPanel", &UIManager::settingsPanel)
        .field("updatePanel", &UIManager::updatePanel)
        .field("soldPanel", &UIManager::soldPanel)
        .field("gateTriggerText", &UIManager::gateTriggerText)
        .field("levelText", &UIManager::levelText)
        .field("moneyText", &UIManager::moneyText)
        .field("fireRateText", &UIManager::fireRateText)
        .field("rangeText", &UIManager::rangeText)
        .field("buySawText", &UIManager::buySawText)
        .field("fireRateButton", &UIManager::fireRateButton)
        .field("rangeButton", &UIManager::rangeButton)
        .field("buySawButton", &UIManager::buySawButton)
        .field("isGameStart", &UIManager::isGameStart);
    // bulletForce must be strictly above zero because it divides the range to give a saw's flight
    // time: a range of 40 at force 20 withdraws the saw after 2 seconds, while a force of 0 would
    // give no usable delay.
    r.add<ObjectPool>("ObjectPool")
        .field("firePoints", &ObjectPool::firePoints)
        .field("firePoint", &ObjectPool::firePoint)
        .field("bulletPrefab", &ObjectPool::bulletPrefab)
        .field("gameController", &ObjectPool::gameController)
        .field("bulletPrefabList", &ObjectPool::bulletPrefabList)
        .field("bulletPrefabTwo", &ObjectPool::bulletPrefabTwo)
        .field("bulletPrefabThree", &ObjectPool::bulletPrefabThree)
        .field("bulletForce", &ObjectPool::bulletForce, {.above = 0})
        .field("nextFireTime", &ObjectPool::nextFireTime)
        .field("fireBool", &ObjectPool::fireBool)
        .field("animationSpeed", &ObjectPool::animationSpeed)
        .field("counter", &ObjectPool::counter)
        .field("giftObj", &ObjectPool::giftObj)
        .field("angle", &ObjectPool::angle)
        .op("Shoot", &ObjectPool::Shoot)
        .op("FireAnimationEvent", &ObjectPool::FireAnimationEvent)
        .op("ChangeFireRate", &ObjectPool::ChangeFireRate)
        .op("ChangeRange", &ObjectPool::ChangeRange)
        .check(&checkObjectPool);
    r.add<Movement>("Movement")
        .field("objectPool", &Movement::objectPool)
        .field("bulletSpawnPoint", &Movement::bulletSpawnPoint)
        .field("bulletSpeed", &Movement::bulletSpeed);
}

}  // namespace sawline
