/*
 * Makes Player and PlayerAnimationController known to the registry, binding their members to
 * string names, and attaches to Player a check that reports an unset collectSound through the
 * SceneCheck.
 */
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "player/player.h"
#include "player/player_animation_controller.h"

namespace sawline {

namespace {

void checkPlayer(const Player& p, const SceneCheck& ctx) {
    // A template passes unchecked, so collectSound may stay empty there and is demanded only of
    // objects that are not templates.
    if (p.object().isTemplate()) return;
    if (!p.collectSound)
        ctx.fail("collectSound", "needs the AudioSource played on each collectable");
}

}  // namespace

void registerAvatar(Registry& r) {
    r.add<Player>("Player")
        .field("currentLevel", &Player::currentLevel)
        .field("highScoreValue", &Player::highScoreValue)
        .field("collectSound", &Player::collectSound)
        .field("scoreByDistance", &Player::scoreByDistance)
        .check(&checkPlayer);
    r.add<PlayerAnimationController>("PlayerAnimationController")
        .field("playerAnimator", &PlayerAnimationController::playerAnimator);
}

}  // namespace sawline
