// The hand gun: firing gated by the start and the pointer, the pool's reuse rule, the triple
// shot's spread, flight range, and the firing rate that the fire rate gives.

#include <gtest/gtest.h>

#include <cmath>

#include "flow/progress_keys.h"
#include "platform/animator.h"
#include "platform/input.h"
#include "platform/rigidbody.h"
#include "platform/store.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"
#include "shooting/ui_manager.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::RunScene;
using test::TestWorld;

// Holds the primary pointer down.
class Held : public InputSource {
  public:
    bool held = true;
    // The flag reaches the input when a frame samples it, so a test that changes held must run a
    // frame before the gun sees the change.
    void sample(Input& input, Runtime&) override { input.setPointerHeld(held); }
};

// Withdrawn saws stay among the scene roots, inactive, and are counted too. The size therefore
// tells how many saws were created, not how many are flying, and a reused saw does not raise it.
std::vector<Object*> saws(Scene& scene) {
    std::vector<Object*> out;
    for (Object* o : scene.roots()) {
        if (o->name() == "Saw") out.push_back(o);
    }
    return out;
}

// A started game with the pointer held, ready to shoot. The animator is off by default, so that
// shots come from shoot() alone and the tests can count them exactly.
struct Gun {
    std::unique_ptr<TestWorld> world;
    Held pointer;
    ObjectPool* gun = nullptr;
    GameController* gc = nullptr;
    explicit Gun(RunScene run = {}, bool animated = false, TestWorld::Options options = {}) {
        world = std::make_unique<TestWorld>(run.build(), options);
        world->rt().setInputSource(&pointer);
        world->frames(1);
        gun = world->get<ObjectPool>("/Carrier/Runner/Character/Hand");
        gc = GameController::instance.get();
        // Shots come from the tests, not from the firing clip, unless asked.
        world->get<Animator>("/Carrier/Runner/Character/Hand")->setEnabled(animated);
        world->rt().click("/UI/StartPanel");
        // The start click alone is not the end of the setup: this frame lets the game run once in
        // the started state before a test shoots.
        world->frames(1);
    }
    // No frame passes between the shots, so with equal ranges they all fly for the same time and
    // are withdrawn together.
    void shoot(int n = 1) {
        for (int i = 0; i < n; ++i)
            gun->Shoot();
    }
};

TEST(HandGun, FiresOnlyAfterTheStartAndWhileThePointerIsHeld) {
    // Builds its own world because Gun has already clicked the start panel when its constructor
    // returns, and the first shot here must come before that.
    RunScene run;
    TestWorld world(run.build());
    Held pointer;
    world.rt().setInputSource(&pointer);
    world.frames(1);
    auto* gun = world.get<ObjectPool>("/Carrier/Runner/Character/Hand");
    world.get<Animator>("/Carrier/Runner/Character/Hand")->setEnabled(false);
    gun->Shoot();
    EXPECT_TRUE(saws(world.scene()).empty());  // not started
    world.rt().click("/UI/StartPanel");
    pointer.held = false;
    world.frames(1);
    gun->Shoot();
    EXPECT_TRUE(saws(world.scene()).empty());  // not held
    pointer.held = true;
    world.frames(1);
    gun->Shoot();
    EXPECT_EQ(saws(world.scene()).size(), 1u);
}

TEST(HandGun, ReusesTheOldestSawOnlyWhenMoreThanFiveWait) {
    RunScene run;
    run.gameController["range"] = 20;  // one second of flight
    Gun g(run);
    // The pool is empty, so each of the six shots creates a saw and fireBool ends up false.
    g.shoot(6);
    EXPECT_EQ(saws(g.world->scene()).size(), 6u);
    EXPECT_FALSE(g.gun->fireBool);
    // At 20 units a second a range of 20 takes 60 frames; one more makes sure that all six saws
    // are back.
    g.world->frames(61);
    ASSERT_EQ(g.gun->pool().size(), 6u);
    Object* oldest = g.gun->pool().front().get();
    // Six waiting is more than five, so the front saw is taken out and flies again. The pool drops
    // to five and the number of saws stays at six.
    g.shoot();
    EXPECT_TRUE(g.gun->fireBool);
    EXPECT_EQ(g.gun->pool().size(), 5u);
    EXPECT_TRUE(oldest->activeSelf());
    EXPECT_EQ(saws(g.world->scene()).size(), 6u);
    g.shoot();  // five waiting: a new saw
    EXPECT_FALSE(g.gun->fireBool);
    EXPECT_EQ(g.gun->pool().size(), 5u);
    EXPECT_EQ(saws(g.world->scene()).size(), 7u);
}

TEST(HandGun, SawFliesItsRangeBeforeWithdrawal) {
    RunScene run;
    run.gameController["range"] = 30;
    Gun g(run);
    g.shoot();
    Object* saw = saws(g.world->scene()).front();
    Vec3 start = saw->transform().position();
    Vec3 last = start;
    int frames = 0;
    // The limit of 300 frames keeps the loop from running forever if the saw is not withdrawn.
    while (saw->activeSelf() && frames < 300) {
        // Noted before each step, so last is the position one frame before the withdrawal. That
        // can miss one frame of travel, 20 / 60 of a unit, which the tolerance below allows for.
        last = saw->transform().position();
        g.world->frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 90, 1);  // 30 / 20 seconds
    EXPECT_NEAR(glm::length(last - start), 30.0f, 20.0f / 60.0f + 0.01f);
    EXPECT_EQ(g.gun->pool().size(), 1u);
}

TEST(HandGun, ZeroRangeWithdrawsAtTheNextRoutineStep) {
    RunScene run;
    run.gameController["range"] = 0;
    Gun g(run);
    g.shoot();
    Object* saw = saws(g.world->scene()).front();
    // Even with no distance to fly the saw is active when Shoot returns; the withdrawal comes with
    // the next frame.
    EXPECT_TRUE(saw->activeSelf());
    g.world->frames(1);
    EXPECT_FALSE(saw->activeSelf());
}

TEST(HandGun, TripleShotSpreadsByTheAngleAndSkipsThePool) {
    Gun g;
    g.gc->adDoubleShoot = true;
    // Set by hand to the value that creating a saw through a single shot would clear, so the check
    // below can tell that the triple shot leaves it alone.
    g.gun->fireBool = true;
    g.shoot();
    auto all = saws(g.world->scene());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(g.gun->fireBool);  // unchanged by a triple shot
    g.world->frames(1);
    Vec3 forward = g.world->find("/Carrier/Runner/Character/Hand/Left")->transform().forward();
    std::vector<float> angles;
    for (Object* s : all) {
        Vec3 v = s->get<Rigidbody>()->velocity();
        EXPECT_NEAR(glm::length(v), 20.0f, 0.01f);
        // The heading about the y axis, with z as zero, measured from the forward direction of the
        // left point. A velocity turned ten degrees towards negative x gives -10. The same
        // direction serves as the base for all three saws.
        float a = radToDeg(std::atan2(v.x, v.z)) - radToDeg(std::atan2(forward.x, forward.z));
        angles.push_back(a);
    }
    EXPECT_NEAR(angles[0], -10.0f, 0.05f);  // A from the left point
    EXPECT_NEAR(angles[1], 10.0f, 0.05f);   // B from the right point
    EXPECT_NEAR(angles[2], 0.0f, 0.05f);    // C straight from the right point
}

// Regression: a damaged store with more saw purchases than templates read past the list.
TEST(HandGun, AStoredSawCountPastTheTemplatesUsesTheLastTemplate) {
    auto dir = test::freshTempDir("gun");
    TestWorld::Options options;
    options.storeFile = dir / "progress.db";
    {
        // Opened just to write the damaged count and closed with the block, so that Gun loads it
        // from the file as a restart would.
        TestWorld seed(RunScene{}.build(), options);
        seed.rt().store().setInt(keys::kSawPurchases, 9);
    }
    Gun g(RunScene{}, false, options);
    EXPECT_EQ(g.gc->pressBuySaw, 4);  // clamped as the run state loads it
    g.shoot();
    auto all = saws(g.world->scene());
    ASSERT_EQ(all.size(), 1u);
    // saw_4's blade is the largest: 0.7 + 4 * 0.08.
    EXPECT_NEAR(all[0]->findChild("Blade")->transform().localScale().x, 1.02f, 1e-4f);
    std::filesystem::remove_all(dir);
}

TEST(HandGun, FiringClipShootsAtTheRateTheFireRateGives) {
    struct Case {
        float fireRate;
        int shotsPerTenSeconds;  // clip of 0.5 s at speed fireRate / 10 + 1
    };
    // At fire rate 0 the clip runs at speed 1 and fires every 0.5 s, 20 shots in ten seconds. Rate
    // 10 gives speed 2 and 40 shots, rate 20 speed 3 and 60.
    for (const Case c : {Case{0.0f, 20}, Case{10.0f, 40}, Case{20.0f, 60}}) {
        RunScene run;
        run.gameController["fireRate"] = c.fireRate;
        // A flight of 10000 / 20 = 500 seconds outlasts the test, so no saw is reused and the
        // number of saws equals the number of shots.
        run.gameController["range"] = 10000;  // nothing returns to the pool
        Gun g(run, true);
        g.world->frames(600);
        int shots = static_cast<int>(saws(g.world->scene()).size());
        // One shot of slack covers where the clip stands when the 600 frames begin and end.
        EXPECT_NEAR(shots, c.shotsPerTenSeconds, 1) << c.fireRate;
        EXPECT_FLOAT_EQ(g.gun->animationSpeed, c.fireRate / 10.0f + 1.0f);
    }
}

TEST(HandGun, ReleasingThePointerStopsTheClipButNotTheWithdrawals) {
    RunScene run;
    run.gameController["range"] = 20;
    Gun g(run, true);
    g.world->frames(30);
    auto* anim = g.world->get<Animator>("/Carrier/Runner/Character/Hand");
    EXPECT_TRUE(anim->getBool("play"));
    std::size_t fired = saws(g.world->scene()).size();
    g.pointer.held = false;
    g.world->frames(2);
    EXPECT_FALSE(anim->getBool("play"));
    // With the two frames above that is 72, more than the 60 of a flight, so even the last saw
    // fired has come back. An equal count of saws and pool entries shows both that nothing more
    // was fired and that all were withdrawn.
    g.world->frames(70);
    EXPECT_EQ(saws(g.world->scene()).size(), fired);
    EXPECT_EQ(g.gun->pool().size(), fired);
}

TEST(HandGun, MediumStateStopsTheClipEvenWhileHeld) {
    Gun g(RunScene{}, true);
    // The animator's play flag falls at the next frame although the pointer is down. Its
    // mediumState flag rises with the controller's but does not fall with it: that also takes a
    // released pointer.
    g.gc->mediumState = true;
    g.world->frames(1);
    auto* anim = g.world->get<Animator>("/Carrier/Runner/Character/Hand");
    EXPECT_FALSE(anim->getBool("play"));
    EXPECT_TRUE(anim->getBool("mediumState"));
    g.gc->mediumState = false;
    g.world->frames(1);
    EXPECT_TRUE(anim->getBool("mediumState"));  // falls only once the pointer is released
    g.pointer.held = false;
    g.world->frames(1);
    EXPECT_FALSE(anim->getBool("mediumState"));
}

}  // namespace
}  // namespace sawline
