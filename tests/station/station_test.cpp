// The medium-state station: the gun stand's firing rule and shots, the station's count and
// target meter, the gun-unlock meters, the level controller's visit from gun-in-hand to success
// or failure, bad station data, and a whole run from saw to treasure chest.

#include <gtest/gtest.h>

#include "finale/level_controller.h"
#include "finale/medium_pos.h"
#include "finale/medium_state_obj_script.h"
#include "finale/object_pool_cube.h"
#include "finale/vacuum_end_pos.h"
#include "platform/animator.h"
#include "platform/codec.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/renderers.h"
#include "platform/rigidbody.h"
#include "platform/trail.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "shooting/breakable_obj.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"
#include "support/station_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::StationScene;
using test::TestWorld;

// Stands in for the screen and reports whatever `held` says. It starts held, so a test that wants
// no firing has to clear it before the next frame.
class Held : public InputSource {
  public:
    bool held = true;
    void sample(Input& input, Runtime&) override { input.setPointerHeld(held); }
};

// A loaded station scene with its main parts looked up once. The gun is kept by pointer because a
// visit moves it under the character and later out to the scene root, after which its first path
// no longer finds it.
struct Station {
    std::unique_ptr<TestWorld> world;
    Held pointer;
    GameController* gc = nullptr;
    ObjectPoolCube* stand = nullptr;
    LevelController* lc = nullptr;
    VacuumEndPos* end = nullptr;
    Object* gun = nullptr;
    Object* target = nullptr;

    explicit Station(StationScene scene = {}) {
        world = std::make_unique<TestWorld>(scene.build());
        world->rt().setInputSource(&pointer);
        // One frame runs before the lookups, so GameController::instance is read from a scene that
        // has already started.
        world->frames(1);
        gc = GameController::instance.get();
        gun = world->find("/Station/StationGun");
        stand = gun->get<ObjectPoolCube>();
        lc = world->get<LevelController>("/Station");
        end = world->get<VacuumEndPos>("/Station/Conveyor/PipeEnd");
        target = world->find("/Station/Target");
    }
    // Turns seconds into whole frames at 60 a second. The added half rounds to the nearest frame,
    // so a product that falls just short of a whole number does not lose one: 1.05 s gives 63
    // frames.
    void seconds(float s) { world->frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // `n` stored cubes, as the pipe end leaves them.
    void store(int n) {
        for (int i = 0; i < n; ++i) {
            // Reparenting takes the cube out of the supply, so child 0 is a different cube on each
            // pass. The supply must hold at least `n` cubes.
            Object* c = world->find("/Supply")->child(0);
            c->setParent(world->find("/Station/Conveyor/PipeEnd/Store"), true);
            c->setActive(false);
            stand->bulletPool.emplace_back(c);
        }
        // Both counters rise together with the pool. The text value is what the stand checks
        // before it fires; the other counts cubes knocked off and governs the vacuum's pulse.
        gc->mediumStateCubeTextValue += n;
        gc->mediumStateCubeValue += n;
    }
    // The runner has stopped in the station's trigger, as its contact rules leave it.
    void arrive() {
        // Two separate flags: the first makes the station active, the second says the runner is
        // there. Animation needs only the first, a shot needs both.
        gc->mediumState = true;
        stand->isMedium = true;
    }
    // "shoot" on the gun (0), its model (1) or the model's barrel (2), wherever the gun is.
    bool shootParam(int depth) const {
        Object* o = gun;
        for (int i = 0; i < depth; ++i)
            o = o->child(0);
        return o->get<Animator>()->getBool("shoot");
    }
    // Counts cubes by name among the scene's root objects only, so it sees those the stand makes
    // for itself and not the ones waiting under the supply or the store.
    int shots() {
        int n = 0;
        for (Object* o : world->scene().roots())
            n += o->name() == "StationCube" ? 1 : 0;
        return n;
    }
};

// Shots come from the tests here, not from the stand's firing clip.
struct QuietStand : Station {
    // With the Animator disabled its clip no longer calls Shoot(), yet the "shoot" parameter can
    // still be set and read, so tests can check it while calling Shoot() by hand.
    explicit QuietStand(StationScene scene = {}) : Station(scene) {
        gun->get<Animator>()->setEnabled(false);
    }
};

// Starts each time from a station that may fire and takes away a single condition, so a failure
// names the rule that broke. The "nothing" case shows that the starting state really does fire.
TEST(GunStand,
     FiresOnlyAtAnActiveStationWithThePointerHeldCubesStoredFireAllowedAndTheRunnerThere) {
    struct Case {
        const char* without;
        void (*undo)(QuietStand&);
        bool animates;  // the "shoot" parameter does not look at the runner
    };
    const Case cases[] = {
        {"nothing", [](QuietStand&) {}, true},
        {"station", [](QuietStand& s) { s.gc->mediumState = false; }, false},
        {"pointer", [](QuietStand& s) { s.pointer.held = false; }, false},
        {"cubes", [](QuietStand& s) { s.gc->mediumStateCubeTextValue = 0; }, false},
        {"fire", [](QuietStand& s) { s.stand->isFire = false; }, false},
        {"runner", [](QuietStand& s) { s.stand->isMedium = false; }, true},
    };
    for (const Case& c : cases) {
        QuietStand s;
        s.store(2);
        s.arrive();
        s.lc->setEnabled(false);  // keep the visit itself out of it
        // The condition is removed before the frame, so both the animation parameter set during
        // that frame and the later Shoot() see the changed state.
        c.undo(s);
        s.world->frames(1);
        EXPECT_EQ(s.shootParam(0), c.animates) << c.without;
        std::size_t stored = s.stand->bulletPool.size();
        s.stand->Shoot();
        // A shot is recognised by the pool getting shorter. In the "cubes" case two cubes are
        // still in the pool while the count is 0, so the count, not the pool, is what forbids the
        // shot.
        bool fired = s.stand->bulletPool.size() < stored;
        EXPECT_EQ(fired, std::string(c.without) == "nothing") << c.without;
    }
    // Releasing the pointer stops the animation in the same frame.
    QuietStand s;
    // This second world goes from held to released, which the table cannot show because each of
    // its cases starts afresh.
    s.store(1);
    s.arrive();
    s.world->frames(1);
    EXPECT_TRUE(s.shootParam(0));
    s.pointer.held = false;
    s.world->frames(1);
    EXPECT_FALSE(s.shootParam(0));
}

// gunNumber 2 selects "Muzzle2" and randomNumber 3 selects the target's child 3. Both differ from
// the defaults' first entries, so a shot from the wrong muzzle or at the wrong piece would be
// noticed.
TEST(GunStand, StoredCubeLeavesTheCurrentMuzzleForTheNextHiddenPiece) {
    QuietStand s;
    s.store(2);
    s.arrive();
    s.end->gunNumber = 2;
    s.gc->randomNumber = 3;
    s.world->frames(1);
    // The pool is used from the front, so the cube is noted before Shoot() removes it.
    Object* cube = s.stand->bulletPool.front().get();
    Object* muzzle = s.gun->findChild("Muzzle2");
    s.stand->Shoot();
    // True for this aimed shot from the pool, and false in the next test, where a cube has to be
    // made.
    EXPECT_TRUE(s.stand->fireBool);
    EXPECT_EQ(s.stand->bulletPool.size(), 1u);
    EXPECT_TRUE(cube->activeSelf());
    EXPECT_TRUE(cube->get<MeshRenderer>()->enabled());
    EXPECT_NEAR(glm::length(cube->transform().position() - muzzle->transform().position()), 0.0f,
                1e-5f);
    // A stored cube is fired at 0.45 of full size, a newly made one at 0.75, so the scale also
    // tells which way the cube came.
    EXPECT_EQ(cube->transform().localScale(), Vec3(0.45f));
    EXPECT_EQ(cube->layer(), 10);
    EXPECT_FALSE(cube->get<Rigidbody>()->isKinematic());
    EXPECT_TRUE(cube->get<Rigidbody>()->useGravity);
    EXPECT_FALSE(cube->get<TrailRenderer>()->enabled());
    // It reaches the piece's trigger within 0.2 s and reveals that piece.
    s.world->frames(12);
    EXPECT_TRUE(s.target->child(3)->activeSelf());
    EXPECT_FALSE(cube->activeSelf());
    // The hit moves the index on from 3 to 4, which makes the following piece the next one to be
    // aimed at.
    EXPECT_EQ(s.gc->randomNumber, 4);
    EXPECT_EQ(s.gc->mediumStateCubeTextValue, 1);
}

// The count is set to 1 without storing a cube, so the firing rule passes while the pool is empty.
// That is the one way to reach the branch that makes a cube.
TEST(GunStand, WithNoCubeLeftInThePoolANewOneIsMadeAndOnlyFalls) {
    QuietStand s;
    s.arrive();
    s.gc->mediumStateCubeTextValue = 1;
    s.world->frames(1);
    s.stand->Shoot();
    ASSERT_EQ(s.shots(), 1);
    EXPECT_FALSE(s.stand->fireBool);
    Object* shot = nullptr;
    for (Object* o : s.world->scene().roots())
        shot = o->name() == "StationCube" ? o : shot;
    Vec3 from = s.gun->findChild("Muzzle0")->transform().position();
    EXPECT_EQ(shot->transform().localScale(), Vec3(0.75f));
    s.world->frames(10);
    Vec3 p = shot->transform().position();
    // x and z stay at the muzzle while y drops: the new cube gets gravity but no push toward the
    // target.
    EXPECT_NEAR(p.x, from.x, 1e-3f);
    EXPECT_NEAR(p.z, from.z, 1e-3f);
    EXPECT_LT(p.y, from.y);
}

// The life of a shot is range over force, 20 / 20 = 1 s or 60 frames. It is checked at 58 frames,
// when the cube is still active, and at 61, when it has been retired.
TEST(GunStand, PastTheLastPieceAStoredCubeDropsAndEveryShotIsRetiredToThePoolEnd) {
    StationScene scene;
    QuietStand s(scene);
    s.stand->range = 20.0f;  // a second with bulletForce 20
    s.store(2);
    s.arrive();
    // An index equal to the number of pieces means none is left to aim at, so even a stored cube
    // just falls from the muzzle.
    s.gc->randomNumber = s.target->childCount();
    s.world->frames(1);
    Object* first = s.stand->bulletPool.front().get();
    Object* second = s.stand->bulletPool.back().get();
    Vec3 from = s.gun->findChild("Muzzle0")->transform().position();
    s.stand->Shoot();
    s.world->frames(10);
    EXPECT_NEAR(first->transform().position().z, from.z, 1e-3f);
    EXPECT_LT(first->transform().position().y, from.y);
    s.world->frames(48);
    EXPECT_TRUE(first->activeSelf());
    s.world->frames(3);
    EXPECT_FALSE(first->activeSelf());
    ASSERT_EQ(s.stand->bulletPool.size(), 2u);
    // The retired cube goes behind the unused one, so the order turns from first, second to
    // second, first and cubes are reused in rotation.
    EXPECT_EQ(s.stand->bulletPool.front().get(), second);
    EXPECT_EQ(s.stand->bulletPool.back().get(), first);
}

// 7 serves as a mark: if it survives two frames, the stand writes nothing while the station is
// inactive.
TEST(GunStand, SetsThePlayerModelSpeedOnlyWhileTheStationIsActive) {
    Station s;
    // The hand gun, which sets the same parameter for its own firing, is kept out of it.
    s.world->get<ObjectPool>("/Carrier/Runner/Character/Hand")->setEnabled(false);
    auto* hand = s.world->get<Animator>("/Carrier/Runner/Character/Hand");
    hand->setFloat("speed", 7.0f);
    s.world->frames(2);
    EXPECT_FLOAT_EQ(hand->getFloat("speed"), 7.0f);
    s.store(1);
    // The pointer is up and isMedium is left alone, so the speed is shown to depend on the station
    // being active and not on firing or on the runner.
    s.pointer.held = false;
    s.gc->mediumState = true;
    s.world->frames(2);
    EXPECT_FLOAT_EQ(hand->getFloat("speed"), s.stand->fireRate / 10.0f + 1.0f);
    EXPECT_FLOAT_EQ(s.stand->animationSpeed, 1.05f);
}

// The count and the target meter are separate parts, so the second half builds its own small
// scene, where the number of pieces can be chosen freely.
TEST(StationMeters, CountAndTargetPercentage) {
    Station s;
    auto* count = s.world->get<Text>("/Station/Meters/CubeCount");
    s.gc->mediumStateCubeTextValue = 12;
    s.world->frames(1);
    EXPECT_EQ(count->text(), "12");
    // A negative count is not written, so the label keeps the last good text, "12".
    s.gc->mediumStateCubeTextValue = -1;
    s.world->frames(1);
    EXPECT_EQ(count->text(), "12");

    // Seven pieces with three shown: 3 of 7 and 43 percent; no pieces: a maximum of 0.
    for (int pieces : {7, 0}) {
        json children = json::array();
        for (int i = 0; i < pieces; ++i)
            children.push_back({{"name", "P" + std::to_string(i)}});
        json targetObj = {{"name", "Target"},
                          {"components",
                           {{{"type", "MediumStateObjScript"},
                             {"mediumStateSlider", "/Meter#Slider"},
                             {"percentText", "/Label#Text"},
                             {"fillValue", "/Fill#Image"}}}},
                          {"children", children}};
        json scene = {{"objects",
                       {targetObj,
                        {{"name", "Meter"},
                         {"components",
                          {{{"type", "Slider"}, {"maxValue", 100}, {"fillImage", "/Fill#Image"}}}}},
                        {{"name", "Fill"},
                         {"components", {{{"type", "Image"}, {"fillMethod", "horizontal"}}}}},
                        {{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}};
        TestWorld w(scene);
        w.frames(1);
        // Set by hand after the first frame, in place of real hits. With seven pieces 3 / 7 is
        // 42.86 percent, which shows as 43, with the percent sign in front.
        w.get<MediumStateObjScript>("/Target")->openedValue = 3;
        w.frames(1);
        auto* slider = w.get<Slider>("/Meter");
        // The slider was loaded with a maximum of 100, so this shows that the number of pieces
        // replaces it, also when that number is 0.
        EXPECT_EQ(slider->maxValue(), static_cast<float>(pieces));
        // Only the maximum is checked for a target without pieces, as three of none has no
        // percentage to compare.
        if (pieces == 7) {
            EXPECT_EQ(slider->value(), 3.0f);
            EXPECT_EQ(w.get<Text>("/Label")->text(), "%43");
        }
    }
}

// The first meter holds ten: five raises show %50, nine leave the gun as it is and the tenth
// unlocks the next. Raising only fills the meter; the unlock is seen after the following frame.
TEST(GunUnlock, TheFullMeterSwapsInTheNextGunWithAShortFlash) {
    Station s;
    LogCapture log(s.world->rt().log());
    auto* meter0 = s.world->get<Slider>("/Station/Conveyor/Meters/Meter0");
    Object* flash = s.world->find("/Station/Conveyor/Guns/Flash");
    for (int i = 0; i < 5; ++i)
        s.end->RaiseMeter(0);
    s.world->frames(1);
    EXPECT_EQ(s.world->get<Text>("/Station/Conveyor/Meters/GunPercent")->text(), "%50");
    for (int i = 0; i < 4; ++i)
        s.end->RaiseMeter(0);
    s.world->frames(1);
    EXPECT_EQ(s.end->gunNumber, 0);
    s.end->RaiseMeter(0);  // the tenth
    s.world->frames(1);
    EXPECT_EQ(s.end->gunNumber, 1);
    EXPECT_EQ(log.countOf("Açıldı yeni silah"), 1u);
    EXPECT_FALSE(s.world->find("/Station/Conveyor/Meters/NewGun")->activeSelf());
    EXPECT_FALSE(s.world->find("/Station/Conveyor/Guns/Gun0")->activeSelf());
    EXPECT_FALSE(meter0->object().activeSelf());
    EXPECT_TRUE(s.world->find("/Station/Conveyor/Guns/Gun1")->activeSelf());
    EXPECT_TRUE(s.world->find("/Station/Conveyor/Meters/Meter1")->activeSelf());
    EXPECT_TRUE(flash->activeSelf());
    // The unlock's own frame counts as the first of the 15 that make up a quarter second. After 13
    // more the flash is in its 14th frame and still on, and the next one ends it.
    s.world->frames(13);  // a quarter of a second from the unlock's frame
    EXPECT_TRUE(flash->activeSelf());
    s.world->frames(1);
    EXPECT_FALSE(flash->activeSelf());
    // The second leaves time for the scale animations to end: the new gun grows to 1.25 and the
    // old meter shrinks to 0, although its object is already inactive.
    s.seconds(1.0f);
    EXPECT_EQ(s.world->find("/Station/Conveyor/Guns/Gun1")->transform().localScale(), Vec3(1.25f));
    EXPECT_EQ(meter0->object().transform().localScale(), Vec3(0.0f));

    // A meter with no room unlocks at once; at the top gun a full meter does nothing.
    s.world->get<Slider>("/Station/Conveyor/Meters/Meter1")->setMaxValue(0.0f);
    s.world->frames(1);
    EXPECT_EQ(s.end->gunNumber, 2);
    // Gun 4 is the last of five, so there is nothing to unlock. The log still holds two messages,
    // from the unlocks of guns 1 and 2.
    s.end->gunNumber = 4;
    s.world->get<Slider>("/Station/Conveyor/Meters/Meter4")->setMaxValue(0.0f);
    s.world->frames(3);
    EXPECT_EQ(s.end->gunNumber, 4);
    EXPECT_EQ(log.countOf("Açıldı yeni silah"), 2u);
}

// Follows a good visit from start to end. The pointer stays up so that the stand spends none of
// the three cubes, and the pieces are shown by hand, which leaves the timing to the level
// controller alone.
TEST(Visit, GunInHandThenSuccessWithChest) {
    Station s;
    s.pointer.held = false;
    LogCapture log(s.world->rt().log());
    Object* hand = s.world->find("/Carrier/Runner/Character");
    s.store(3);
    s.arrive();
    s.world->frames(1);
    EXPECT_EQ(log.countOf("sİLAH ELE GELDİ"), 1u);
    EXPECT_TRUE(s.lc->isMove);
    EXPECT_EQ(s.gun->parent(), hand);
    EXPECT_TRUE(s.gc->isFireContinue);
    // Coming to hand sets the two fire flags at once, but "shoot" on the model waits for about a
    // second, while the gun travels to its place in the hand.
    EXPECT_TRUE(s.stand->isFire);
    EXPECT_FALSE(s.shootParam(1));
    s.seconds(1.05f);
    // The model and the barrel get "shoot" from the visit itself, so they animate even with the
    // pointer up, unlike the parameter on the gun.
    EXPECT_TRUE(s.shootParam(1));
    EXPECT_TRUE(s.shootParam(2));
    EXPECT_NEAR(glm::length(s.gun->transform().localPosition() - Vec3(0.66f, 2.045f, -1.13f)), 0.0f,
                1e-4f);
    EXPECT_NEAR(angleBetween(s.gun->transform().rotation(), fromEuler({-0.38f, -1.96f, -11.0f})),
                0.0f, 0.01f);
    Object* vacuum = s.world->find("/Station/Vacuum");
    EXPECT_NEAR(vacuum->transform().position().x, -6.0f, 1e-4f);

    // The pistol keeps firing until every piece shows; then the station ends well.
    for (Object* p : s.target->children())
        p->setActive(true);
    s.world->frames(1);
    // The station is closed in the same frame in which the last piece shows: both fire flags drop,
    // the gun leaves the hand and the normal camera returns. The rest follows on a timer.
    EXPECT_FALSE(s.gc->mediumState);
    EXPECT_FALSE(s.gc->isFireContinue);
    EXPECT_FALSE(s.stand->isFire);
    EXPECT_EQ(s.gun->parent(), nullptr);
    EXPECT_FALSE(s.shootParam(1));
    EXPECT_FALSE(s.world->find("/Station/Highlight")->activeSelf());
    EXPECT_TRUE(s.world->find("/NormalCam")->activeSelf());
    EXPECT_FALSE(s.world->find("/MediumStateCam")->activeSelf());
    // Counted from the success, the cup stand is still shown at 1.65 s and gone at 1.75 s. The
    // chest is hidden at 1.75 s and shown at 2.35 s, and by 3 s the player may move again.
    s.seconds(1.65f);
    EXPECT_TRUE(s.world->find("/Station/CupStand")->activeSelf());
    EXPECT_NEAR(s.gun->transform().position().y, 0.35f, 1e-4f);
    s.seconds(0.1f);
    EXPECT_FALSE(s.world->find("/Station/CupStand")->activeSelf());
    EXPECT_FALSE(s.world->find("/Station/TreasureChest")->activeSelf());
    s.seconds(0.6f);
    EXPECT_TRUE(s.world->find("/Station/TreasureChest")->activeSelf());
    EXPECT_EQ(s.target->transform().localScale(), Vec3(0.0f));
    EXPECT_FALSE(s.gc->isMovePlayer);
    s.seconds(0.65f);
    EXPECT_TRUE(s.gc->isMovePlayer);
    EXPECT_FALSE(s.world->find("/Station/TryHarder")->activeSelf());
    EXPECT_TRUE(s.lc->isMove);  // this visit is over; the next one starts with the runner
}

// Runs the failed visit once for each kind of gun. They share every rule and differ only in the
// pose in the hand, the model's "changeMiniGun" and the height at which the dropped gun comes to
// rest.
TEST(Visit, OutOfCubesDropsTheGunAndUrgesToTryHarder) {
    for (int variant : {0, 1}) {
        Station s;
        s.pointer.held = false;
        if (variant == 1) {  // the mini gun: the same gun and vacuum under the second index
            // vacuumStarValue is an index into both lists, so each needs a second entry before it
            // is set to 1.
            s.lc->vacuumStart.push_back(s.lc->vacuumStart[0]);
            s.lc->vacuum.push_back(s.lc->vacuum[0]);
            s.lc->vacuumStarValue = 1;
        }
        LogCapture log(s.world->rt().log());
        Object* tryHarder = s.world->find("/Station/TryHarder");
        auto* model = s.world->get<Animator>("/Carrier/Runner/Character/Hand");
        s.store(1);
        s.arrive();
        s.world->frames(1);
        EXPECT_EQ(model->getBool("changeMiniGun"), variant == 1);
        s.seconds(1.05f);
        if (variant == 1) {
            EXPECT_NEAR(glm::length(s.gun->transform().localPosition() - Vec3(0.09f, 0.71f, 0.1f)),
                        0.0f, 1e-4f);
            EXPECT_NEAR(angleBetween(s.gun->transform().rotation(), identityQuat()), 0.0f, 0.01f);
        }
        // Only the count is cleared; the cube itself stays in the pool. Running out is therefore
        // decided by the count.
        s.gc->mediumStateCubeTextValue = 0;  // the last stored cube is spent
        s.world->frames(1);
        EXPECT_EQ(log.countOf("Atış bitti"), 1u);
        EXPECT_FALSE(s.gc->mediumState);
        EXPECT_FALSE(s.gc->isFireContinue);
        // A failed visit clears isMove at once, whereas a successful one leaves it true.
        EXPECT_FALSE(s.lc->isMove);
        EXPECT_EQ(s.gun->parent(), nullptr);
        EXPECT_TRUE(tryHarder->activeSelf());
        // A failed visit leaves the gun's "shoot" as it was.
        EXPECT_TRUE(s.shootParam(1));
        EXPECT_TRUE(s.shootParam(2));
        // The player is released about a second after the failure: not yet at 57 frames, but by
        // 63. The urging text outlasts that and is gone half a second later.
        s.seconds(0.95f);
        EXPECT_FALSE(s.gc->isMovePlayer);
        s.seconds(0.1f);
        EXPECT_TRUE(s.gc->isMovePlayer);
        EXPECT_NEAR(s.gun->transform().position().y, variant == 0 ? 0.45f : 0.3f, 1e-4f);
        EXPECT_NEAR(angleBetween(s.gun->transform().rotation(), fromEuler({0, 0, -75})), 0.0f,
                    0.01f);
        EXPECT_TRUE(tryHarder->activeSelf());
        s.seconds(0.5f);
        EXPECT_FALSE(tryHarder->activeSelf());
        // Long enough for a chest to have appeared if the success sequence had started as well.
        s.seconds(3.0f);
        EXPECT_FALSE(s.world->find("/Station/TreasureChest")->activeSelf());
        EXPECT_FALSE(s.gc->isFireContinue);  // until the next visit derives it again
    }
}

TEST(Visit, EndingsDecidedInTheFirstFrames) {
    // The last cube and the last piece in the same frame: out of cubes wins, no chest.
    {
        Station s;
        s.pointer.held = false;
        s.store(1);
        s.arrive();
        s.world->frames(1);
        for (Object* p : s.target->children())
            p->setActive(true);
        // Both endings now hold in the same frame. The count is what decides, so the later checks
        // expect the failure text and no chest.
        s.gc->mediumStateCubeTextValue = 0;
        s.world->frames(1);
        EXPECT_TRUE(s.world->find("/Station/TryHarder")->activeSelf());
        s.seconds(3.0f);
        EXPECT_FALSE(s.world->find("/Station/TreasureChest")->activeSelf());
        EXPECT_TRUE(s.shootParam(1));  // a second after the gun came to hand, as always
    }
    // Every piece showing from the start: success in the very first frame, and the gun's
    // shooting animation still switches on a second after it came to hand.
    {
        Station s;
        for (Object* p : s.target->children())
            p->setActive(true);
        // One cube is stored so that the visit does not end as out of cubes, which would win over
        // the finished target.
        s.store(1);
        s.arrive();
        s.world->frames(1);
        EXPECT_TRUE(s.lc->isMove);
        EXPECT_FALSE(s.gc->mediumState);
        EXPECT_FALSE(s.world->find("/Station/Highlight")->activeSelf());
        s.seconds(0.9f);
        // 54 frames after the first the animation is still off, and 18 frames later it is on. The
        // early success does not cancel the timer started when the gun came to hand.
        EXPECT_FALSE(s.shootParam(1));
        s.seconds(0.3f);
        EXPECT_TRUE(s.shootParam(1));
        EXPECT_TRUE(s.shootParam(2));
        s.seconds(1.2f);
        EXPECT_TRUE(s.world->find("/Station/TreasureChest")->activeSelf());
    }
}

// The pulse needs both a held pointer and a knocked-off count above 0. Each is taken away in turn
// with the other in place. The gun's Animator is off so that no shot changes the counts meanwhile.
TEST(Visit, VacuumPulsesWhileFiringWithKnockedCubesLeft) {
    Station s;
    Object* vacuum = s.world->find("/Station/Vacuum");
    s.store(2);
    s.gun->get<Animator>()->setEnabled(false);
    s.arrive();
    s.seconds(1.0f);  // the first pulse test comes a second after the start
    // Watches up to half a second and returns at the first frame in which the scale is not 1. A
    // single frame could fall between two pulses and miss them.
    auto pulsed = [&] {
        for (int i = 0; i < 30; ++i) {
            s.world->frames(1);
            if (vacuum->transform().localScale() != Vec3(1.0f)) return true;
        }
        return false;
    };
    EXPECT_TRUE(pulsed());
    s.gc->mediumStateCubeValue = 0;  // stored cubes remain, none counted as knocked off
    // Lets a pulse that is already under way finish, so that its tail is not taken for a new one.
    s.seconds(0.25f);
    EXPECT_FALSE(pulsed());
    s.gc->mediumStateCubeValue = 2;
    s.pointer.held = false;
    s.seconds(0.25f);
    EXPECT_FALSE(pulsed());
}

// Calls the test directly. With only child 0 showing, two log lines mean that children 0 and 1
// were looked at and the search stopped there.
TEST(Visit, CompletionTestLooksAtPiecesInOrderUpToTheFirstHidden) {
    Station s;
    LogCapture log(s.world->rt().log());
    s.target->child(0)->setActive(true);
    EXPECT_FALSE(s.lc->AreAllChildrenActive(s.target));
    EXPECT_EQ(log.countOf("Çalışıyot"), 2u);
    // An unfinished target leaves the fire flag alone. The finished case below clears it, so the
    // call is more than a question: it also ends the firing.
    EXPECT_TRUE(s.stand->isFire);
    // An object without children counts as complete, since no hidden piece is found.
    Object* empty = s.world->scene().createObject("Empty");
    EXPECT_TRUE(s.lc->AreAllChildrenActive(empty));
    EXPECT_FALSE(s.stand->isFire);
    EXPECT_FALSE(s.gc->isFireContinue);
}

// Bad station data is one clear load error naming the field.
TEST(StationData, MissingPiecesOfTheStationAreLoadErrors) {
    // Override keys name an object inside the station template, then "#" and the component type.
    // An empty object part, as in "#LevelController", means the station's root.
    const std::string pipeEnd = "Conveyor/PipeEnd#VacuumEndPos";
    const std::string gunStand = "StationGun#ObjectPoolCube";
    // `component` and `fields` are the override that spoils the station, and `expect` is the text
    // the load error must contain. There are five gun levels, 0 to 4, so four muzzles are one
    // short and a gunNumber of 5 is out of range.
    struct Case {
        const char* what;
        std::string component;
        json fields;
        const char* expect;
    };
    const std::string m = "/Station/StationGun/Muzzle";
    const std::string meters = "/Station/Conveyor/Meters/";
    const Case cases[] = {
        {"a muzzle short",
         gunStand,
         {{"firePoints", {m + "0", m + "1", m + "2", m + "3"}}},
         "firePoints"},
        {"no pipe end", gunStand, {{"vacuumEnd", nullptr}}, "vacuumEnd"},
        {"a highlight that cannot glow",
         gunStand,
         {{"highlightObj", "/Station/CupStand"}},
         "Animator"},
        {"pipe end without its gun", pipeEnd, {{"gunObjbreakable", nullptr}}, "gunObjbreakable"},
        {"a meter without a slider",
         pipeEnd,
         {{"gunSliders",
           {meters + "Meter0", meters + "Meter1", meters + "Fill", meters + "Meter3",
            meters + "Meter4"}}},
         "has no Slider"},
        {"a gun level out of range", pipeEnd, {{"gunNumber", 5}}, "gunNumber"},
        {"a gun without its animated parts",
         "#LevelController",
         {{"vacuumStart", {"/Station/CupStand"}}},
         "ObjectPoolCube"},
        {"a variant with no gun", "#LevelController", {{"vacuumStarValue", 1}}, "vacuumStart"},
        {"a trigger without the gun",
         "Trigger#MediumPos",
         {{"gunObj", "/Station/CupStand"}},
         "gunObj"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one fault is not carried into the next.
        json scene = StationScene{}.build();
        for (json& o : scene["objects"]) {
            if (o.value("name", "") == "Station") o["override"][c.component] = c.fields;
        }
        try {
            TestWorld w(scene);
            // Reached only if the broken scene loads, which is itself the failure.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// The whole medium state through physics: saws from the hand gun knock cubes off a block, the
// cubes ride the conveyor into the pipe end, and at the station the gun shoots them at the target.
TEST(StationRun, FromSawToTreasureChest) {
    // The station stands far down the track and the block close by, so the sawing and the visit
    // can be checked one after the other.
    StationScene scene;
    scene.stationZ = 140.0f;
    scene.run.gameController["shootPartical"] = "templates/saw_hit.json";
    scene.run.gameController["sawPower"] = 4;
    scene.extraObjects.push_back({{"instance", "templates/breakable_block.json"},
                                  {"name", "Block"},
                                  {"position", {0, 0, 14}}});
    Station s(scene);
    s.world->rt().click("/UI/StartPanel");
    s.world->frames(1);
    s.gc->isMovePlayer = false;  // the runner stands; the saws do the work
    s.seconds(10.0f);
    EXPECT_EQ(s.world->find("/Block")->childCount(), 0);
    EXPECT_EQ(s.gc->mediumStateCubeValue, 24);
    EXPECT_EQ(s.gc->mediumStateCubeTextValue, 24);
    EXPECT_EQ(s.stand->bulletPool.size(), 24u);
    // Each of the 24 cubes raised a meter by one: ten filled the first and unlocked gun 1, and the
    // remaining 14 are on the second.
    EXPECT_EQ(s.end->gunNumber, 1);  // the first meter took ten
    EXPECT_EQ(s.world->get<Slider>("/Station/Conveyor/Meters/Meter1")->value(), 14.0f);

    // At the station: the runner's rules set the state; holding the screen fires the stand.
    float money = s.gc->money;
    // Sets the flags directly, as the runner has been kept standing. The pointer is still held
    // from the start, so the stand fires as soon as the visit allows it.
    s.arrive();
    s.seconds(6.0f);
    for (Object* p : s.target->children())
        EXPECT_TRUE(p->activeSelf());
    EXPECT_FALSE(s.gc->mediumState);
    // Each piece costs exactly one cube and pays 2. No cube is spent after the last piece, because
    // completing the target stops the firing.
    EXPECT_EQ(s.gc->mediumStateCubeTextValue, 24 - s.target->childCount());
    EXPECT_EQ(s.gc->money, money + 2.0f * static_cast<float>(s.target->childCount()));
    EXPECT_TRUE(s.world->find("/Station/TreasureChest")->activeSelf());
}

}  // namespace
}  // namespace sawline
