// Breakable cubes: placement on the conveyor, the knock-off timeline and the lane slide, the
// pipe-end arrivals and their show-one-in-four rule, hits on the station's target with their
// reward, saw traps, and bad lane bounds.

#include <gtest/gtest.h>

#include "finale/medium_state_obj_script.h"
#include "finale/object_pool_cube.h"
#include "finale/vacuum_end_pos.h"
#include "flow/progress_keys.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/codec.h"
#include "platform/colliders.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/renderers.h"
#include "platform/rigidbody.h"
#include "platform/store.h"
#include "platform/trail.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "shooting/breakable_obj.h"
#include "shooting/game_controller.h"
#include "support/station_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::StationScene;
using test::TestWorld;

constexpr float kFrame = 1.0f / 60.0f;

// A running station scene with shortcuts to the parts the tests touch. The world owns everything
// the raw pointers refer to. One frame is run before the lookups, and the game controller is taken
// from its static instance, so a Lane has to be built before that instance is used.
struct Lane {
    std::unique_ptr<TestWorld> world;
    GameController* gc = nullptr;
    Object* pipeEnd = nullptr;
    ObjectPoolCube* stand = nullptr;

    explicit Lane(StationScene scene = {}) {
        world = std::make_unique<TestWorld>(scene.build());
        world->frames(1);
        gc = GameController::instance.get();
        pipeEnd = world->find("/Station/Conveyor/PipeEnd");
        stand = world->get<ObjectPoolCube>("/Station/StationGun");
    }
    // The next cube of the spare block, taken off it as a saw would (still kinematic).
    Object& cube() {
        // Unparenting removes the cube from the block, so the next call finds a different one as
        // child 0. The supply must still have a cube left.
        Object* c = world->find("/Supply")->child(0);
        c->setParent(nullptr, true);
        return *c;
    }
    BreakableObj& piece(Object& c) { return *c.get<BreakableObj>(); }
    // Calls the contact handler directly, without physics, so the arrival takes effect at once and
    // no frame passes.
    void arrive(Object& c) { piece(c).onContactEnter(*pipeEnd); }
    float seconds(float s) {
        // Turns seconds into whole frames at 60 per second, where adding 0.5 before the cast
        // rounds to the nearest: 1.05 s gives 63 frames.
        world->frames(static_cast<int>(s * 60.0f + 0.5f));
        return s;
    }
    float meter() { return world->get<Slider>("/Station/Conveyor/Meters/Meter0")->value(); }
};

TEST(Placement, QueuedPiecesGoAcrossTheLaneAndAheadByTheirPlaceInTheQueue) {
    struct Case {
        bool little;
        int count;
        float (*ahead)(int i);
    };
    // Ordinary pieces go i + 20 ahead. Little ones use whole-number division, i / 10 + 5, so
    // pieces 0 to 9 all go 5 ahead and piece 10 goes 6; it takes 11 pieces to see the step.
    const Case cases[] = {
        {false, 10, [](int i) { return static_cast<float>(i + 20); }},
        {true, 11, [](int i) { return static_cast<float>(i / 10 + 5); }},
    };
    for (const Case& c : cases) {
        Lane lane;
        std::vector<Object*> pieces;
        std::vector<float> startZ;
        for (int i = 0; i < c.count; ++i) {
            Object& p = lane.cube();
            lane.piece(p).isMoveLitte = c.little;
            pieces.push_back(&p);
            // The start is recorded before queueing, because the distance ahead is measured from
            // where each piece stood.
            startZ.push_back(p.transform().position().z);
            lane.gc->isPlaceObjects.emplace_back(&p);
        }
        // One frame empties the queue, while the pieces need the further frames below to reach
        // their places.
        lane.world->frames(1);
        EXPECT_TRUE(lane.gc->isPlaceObjects.empty());
        lane.world->frames(30);
        for (int i = 0; i < c.count; ++i) {
            Vec3 p = pieces[static_cast<std::size_t>(i)]->transform().position();
            EXPECT_FLOAT_EQ(p.z, startZ[static_cast<std::size_t>(i)] + c.ahead(i))
                << c.little << " " << i;
            EXPECT_GE(p.x, -11.5f);
            EXPECT_LE(p.x, -9.5f);
        }
    }
}

TEST(Conveyor, KnockedOffCubeIsQueuedAtSevenTenthsAndSlidesFromOneSecond) {
    Lane lane;
    Object& c = lane.cube();
    BreakableObj& piece = lane.piece(c);
    // Puts the cube in the state of one just knocked off: moved by physics, trail on and marked
    // for placing. The next frame takes the mark and starts the timeline.
    c.get<Rigidbody>()->setKinematic(false);
    c.get<TrailRenderer>()->setEnabled(true);
    piece.isPlace = true;
    const float x0 = c.transform().position().x;
    lane.world->frames(1);
    EXPECT_FALSE(piece.isPlace);
    // With the frame above this makes 40 frames, about 0.67 s, just short of the queueing at 0.7
    // s. The next two waits reach about 0.92 s, before the slide, and 1.07 s, just after it
    // begins.
    lane.seconds(0.65f);
    EXPECT_NEAR(c.transform().position().x, x0, 0.5f);  // not yet queued
    lane.seconds(0.25f);
    EXPECT_LT(c.transform().position().x, -4.0f);  // on its way across
    EXPECT_FALSE(piece.isMove);
    lane.seconds(0.15f);
    EXPECT_TRUE(piece.isMove);
    EXPECT_EQ(c.layer(), BreakableObj::kLaneLayer);
    EXPECT_FLOAT_EQ(c.transform().position().y, 0.3f);
    EXPECT_FALSE(c.get<TrailRenderer>()->enabled());

    // Once turned down the lane it keeps inside the bounds (the step after the clamp may stray
    // by a hair) and runs toward the station.
    lane.seconds(0.5f);
    float z0 = c.transform().position().z;
    lane.seconds(0.5f);
    Vec3 p = c.transform().position();
    EXPECT_GE(p.x, piece.minX - 0.01f);
    EXPECT_LE(p.x, piece.maxX + 0.01f);
    // The slide runs at 35 units a second, so half a second covers about 17.5 units.
    EXPECT_NEAR(p.z - z0, 35.0f * 0.5f, 2.0f);
    EXPECT_NEAR(angleBetween(c.transform().rotation(), fromEuler({0, 180, 0})), 0.0f, 2.0f);
}

// Two checks decide who shows. On contact the count before the cube must be a multiple of four,
// which picks the 1st, 5th and 9th; at landing the count including it must be, which adds the 4th
// and 8th. Each cube lands before the next arrives, so the 2nd, 3rd, 6th and 7th stay off.
TEST(PipeEnd, CubesArrivingOneAtATimeAreStoredAndOneInFourShows) {
    Lane lane;
    LogCapture log(lane.world->rt().log());
    Object* store = lane.world->find("/Station/Conveyor/PipeEnd/Store");
    Vec3 parking =
        lane.world->find("/Station/Conveyor/PipeEnd/Store/Parking")->transform().position();
    auto* pipe = lane.world->get<Animator>("/Station/Conveyor/Pipe");
    for (int k = 1; k <= 9; ++k) {
        Object& c = lane.cube();
        lane.arrive(c);
        EXPECT_EQ(c.activeSelf(), (k - 1) % 4 == 0) << k;  // shown on contact: 1st, 5th, 9th
        EXPECT_EQ(c.parent(), store);
        EXPECT_EQ(lane.stand->bulletPool.back().get(), &c);
        // The cube joins the gun's pool and fills the meter on contact, even when it is hidden.
        EXPECT_EQ(lane.stand->bulletPool.size(), static_cast<std::size_t>(k));
        EXPECT_EQ(lane.meter(), static_cast<float>(k));
        EXPECT_EQ(c.transform().localScale(), Vec3(0.15f));
        EXPECT_TRUE(pipe->getBool("start"));
        EXPECT_EQ(lane.gc->firstStateValue, k);
        EXPECT_EQ(lane.gc->mediumStateCubeTextValue, k - 1);  // counted only at landing
        // Landing comes about a second after contact, and 63 frames are enough to pass it.
        lane.seconds(1.05f);
        EXPECT_EQ(lane.gc->mediumStateCubeTextValue, k);
        EXPECT_EQ(lane.gc->delayFirstValue, k);
        EXPECT_EQ(c.activeSelf(), (k - 1) % 4 == 0 || k % 4 == 0)
            << k;  // shown at landing: 4th, 8th
        EXPECT_EQ(c.layer(), BreakableObj::kStoredLayer);
        auto* body = c.get<Rigidbody>();
        EXPECT_TRUE(body->rotationFrozenX);
        EXPECT_FALSE(body->rotationFrozenY || body->rotationFrozenZ);
        EXPECT_TRUE(body->useGravity);
        // Cubes that stay off are still moved to the parking spot, so all of them end the landing
        // in a known state.
        if (!c.activeSelf()) {
            EXPECT_EQ(c.transform().position(), parking);
        }
    }
    EXPECT_EQ(log.countOf("Hadii bak bende çalışıyorum"), 9u);
    EXPECT_EQ(log.countOf("Çalıştımı"), 9u);
}

TEST(PipeEnd, FirstStateCubesShowAtLandingOnlyIfTheCounterIsThenAMultipleOfFour) {
    Lane lane;
    LogCapture log(lane.world->rt().log());
    auto firstState = [&]() -> Object& {
        Object& c = lane.cube();
        lane.piece(c).isFirstState = true;
        c.get<TrailRenderer>()->setEnabled(true);
        return c;
    };
    // Unlike the test above, arrivals overlap here, so the count a cube sees at landing also
    // includes those that came after it.
    Object& a = firstState();
    lane.arrive(a);  // counter 0
    EXPECT_TRUE(a.activeSelf());
    Object& b = firstState();
    lane.arrive(b);  // counter 1
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(b.get<TrailRenderer>()->enabled());
    EXPECT_FALSE(b.get<BoxCollider>()->isTrigger());
    lane.seconds(0.5f);
    lane.arrive(firstState());  // counter 2
    lane.arrive(firstState());  // counter 3
    lane.seconds(0.55f);        // b lands with the counter at 4
    EXPECT_TRUE(b.activeSelf());
    EXPECT_TRUE(b.get<MeshRenderer>()->enabled());
    // Four cubes have arrived but only the first two have landed, and this value counts landings.
    EXPECT_EQ(lane.gc->mediumStateCubeTextValue, 2);

    Object& e = firstState();
    lane.arrive(e);  // counter 4: shown
    Object& f = firstState();
    lane.arrive(f);  // counter 5: off, and still off at landing (counter 6)
    lane.seconds(1.05f);
    EXPECT_TRUE(e.activeSelf());
    EXPECT_FALSE(f.activeSelf());
    EXPECT_EQ(lane.gc->mediumStateCubeTextValue, 6);
    // First-state cubes leave this counter at 0, whereas each ordinary cube raises it by one at
    // landing.
    EXPECT_EQ(lane.gc->delayFirstValue, 0);
    EXPECT_EQ(log.countOf("Hadii bak ama bende çalışıyorum"), 6u);
}

TEST(PipeEnd, ACubeIsStoredAndCountedOnce) {
    Lane lane;
    Object& c = lane.cube();
    lane.arrive(c);
    lane.seconds(1.05f);
    // The cube is switched on again so that its second contact is like that of a visible cube; the
    // pool, the meter and both counters must still stay at 1.
    c.setActive(true);
    lane.arrive(c);  // back on top of the pipe end
    lane.seconds(1.05f);
    EXPECT_EQ(lane.stand->bulletPool.size(), 1u);
    EXPECT_EQ(lane.meter(), 1.0f);
    EXPECT_EQ(lane.gc->firstStateValue, 1);
    EXPECT_EQ(lane.gc->mediumStateCubeTextValue, 1);
}

TEST(PipeEnd, CubesFillTheCurrentMeterElseTheMiniGunMeterElseNothing) {
    Lane lane;
    auto* end = lane.world->get<VacuumEndPos>("/Station/Conveyor/PipeEnd");
    Object* meter0 = lane.world->find("/Station/Conveyor/Meters/Meter0");
    auto* mini = lane.world->get<Slider>("/Station/Conveyor/Meters/MiniGunMeter");
    lane.arrive(lane.cube());
    EXPECT_EQ(lane.meter(), 1.0f);
    // With both meters off the cube's fill goes nowhere: it isn't kept for later, so the mini-gun
    // meter reads 1 and not 2 after the third cube.
    meter0->setActive(false);
    lane.arrive(lane.cube());  // the mini-gun meter is off too
    EXPECT_EQ(mini->value(), 0.0f);
    mini->object().setActive(true);
    lane.arrive(lane.cube());
    EXPECT_EQ(mini->value(), 1.0f);
    EXPECT_EQ(lane.meter(), 1.0f);
    EXPECT_EQ(end->gunNumber, 0);
}

// A Lane whose counters start at 5, so that each hit shows as a step down. shoot() takes a fresh
// cube and calls its contact handler on the target directly, so its immediate effects can be
// checked without running a frame.
struct Target : Lane {
    Object* target = nullptr;
    MediumStateObjScript* script = nullptr;
    explicit Target(StationScene scene = {}) : Lane(scene) {
        target = world->find("/Station/Target");
        script = target->get<MediumStateObjScript>();
        gc->mediumStateCubeValue = 5;
        gc->mediumStateCubeTextValue = 5;
    }
    Object& shoot() {
        Object& c = cube();
        piece(c).onContactEnter(*target);
        return c;
    }
};

TEST(TargetHit, RevealsTheNextPieceCountsAndPaysTwoAFifthOfASecondLater) {
    Target t;
    t.world->rt().haptics().setMinInterval(0.0f);
    float money = t.gc->money;
    LogCapture log(t.world->rt().log());
    Object& c = t.shoot();
    // The reward text must appear where the cube was on screen. Its z is 0, not the depth that
    // worldToScreenPoint returns there.
    Vec3 screen = t.gc->camera->worldToScreenPoint(c.transform().position());
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(t.gc->mediumStateCubeValue, 4);
    EXPECT_EQ(t.gc->mediumStateCubeTextValue, 4);
    EXPECT_TRUE(t.target->child(0)->activeSelf());
    EXPECT_FALSE(t.target->child(1)->activeSelf());
    EXPECT_EQ(t.gc->randomNumber, 1);
    EXPECT_EQ(t.script->openedValue, 1);
    EXPECT_EQ(t.gc->openedValue, 1);
    EXPECT_EQ(t.world->rt().haptics().pulses().back().preset, HapticPreset::LightImpact);
    EXPECT_EQ(log.countOf("Kaç para"), 1u);
    Object* text = t.world->find("/UI/Rewards")->child(0);
    EXPECT_FALSE(text->activeSelf());
    EXPECT_FLOAT_EQ(text->transform().position().x, screen.x);
    EXPECT_FLOAT_EQ(text->transform().position().y, screen.y);
    EXPECT_FLOAT_EQ(text->transform().position().z, 0.0f);
    // The payment falls at 0.2 s, which is 12 frames: after 11 the money is unchanged, and after
    // 13 it is paid and saved.
    t.world->frames(11);
    EXPECT_EQ(t.gc->money, money);
    t.world->frames(2);
    EXPECT_EQ(t.gc->money, money + 2.0f);
    EXPECT_EQ(t.world->rt().store().getFloat(keys::kMoney), money + 2.0f);
    EXPECT_TRUE(text->activeSelf());
    EXPECT_EQ(text->get<Text>()->text(), "+2");
    t.seconds(0.8f);
    EXPECT_FALSE(text->activeSelf());
    t.world->frames(60);  // the revealed piece's punch has settled
    // The second piece was never revealed, so its scale serves as the resting size that the first
    // must return to.
    EXPECT_EQ(t.target->child(0)->transform().localScale(),
              t.target->child(1)->transform().localScale());
}

// The second hit comes while the first payment is still pending, and neither replaces the other:
// both add 2. The extra frame at the end carries the second payment past its 0.2 s mark.
TEST(TargetHit, TwoHitsATenthApartPayFourWithinThreeTenths) {
    Target t;
    float money = t.gc->money;
    t.shoot();
    t.seconds(0.1f);
    t.shoot();
    t.seconds(0.2f);
    t.world->frames(1);
    EXPECT_EQ(t.gc->money, money + 4.0f);
    EXPECT_EQ(t.gc->randomNumber, 2);
}

TEST(TargetHit, PastTheLastPieceOrWithNoFreeTextAHitStillCountsAndPays) {
    StationScene scene;
    scene.rewardTexts = 1;
    Target t(scene);
    float money = t.gc->money;
    // Sets the index of the next piece to one past the last, so a hit has nothing to reveal. The
    // index still goes up by one.
    t.gc->randomNumber = t.target->childCount();
    t.shoot();
    t.seconds(0.3f);  // its text is showing now
    EXPECT_EQ(t.gc->randomNumber, t.target->childCount() + 1);
    for (Object* p : t.target->children())
        EXPECT_FALSE(p->activeSelf());
    // The scene's single text is still showing from the first hit. The payment must not depend on
    // getting a text, so the total still reaches 4.
    t.shoot();  // no free text
    t.seconds(0.3f);
    EXPECT_EQ(t.gc->money, money + 4.0f);
    EXPECT_EQ(t.script->openedValue, 2);
    EXPECT_EQ(t.gc->mediumStateCubeTextValue, 3);
}

// With isFireContinue off the contact is ignored completely: even the cube stays on, where a
// counted hit would switch it off.
TEST(TargetHit, NothingChangesOnceHitsNoLongerCount) {
    Target t;
    t.gc->isFireContinue = false;
    float money = t.gc->money;
    Object& c = t.shoot();
    t.seconds(0.5f);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_EQ(t.gc->mediumStateCubeTextValue, 5);
    EXPECT_EQ(t.gc->randomNumber, 0);
    EXPECT_EQ(t.script->openedValue, 0);
    EXPECT_EQ(t.gc->money, money);
    EXPECT_FALSE(t.target->child(0)->activeSelf());
}

TEST(Trap, SwitchesACubeOffAtAnyStage) {
    Lane lane;
    // The trap needs no collider, since the handler is called directly and the tag alone marks it.
    Object* trap = lane.world->scene().createObject("Trap");
    trap->setTag("destroySaw");
    Object& sliding = lane.cube();
    lane.piece(sliding).isMove = true;
    lane.piece(sliding).onContactEnter(*trap);
    EXPECT_FALSE(sliding.activeSelf());
    // A stored cube that meets the trap is switched off but keeps its place in the gun's pool.
    Object& stored = lane.cube();
    lane.arrive(stored);
    lane.piece(stored).onContactEnter(*trap);
    EXPECT_FALSE(stored.activeSelf());
    EXPECT_EQ(lane.stand->bulletPool.size(), 1u);  // still the gun's to fire
}

TEST(BadLane, ReversedBoundsAreALoadError) {
    // The lower bound of -8 lies above the upper bound of -9. The scene holds nothing but this
    // cube, so the error has to come from loading the component itself.
    json cube = {{"name", "Cube"},
                 {"components", {{{"type", "BreakableObj"}, {"minX", -8}, {"maxX", -9}}}}};
    try {
        TestWorld w(json{{"objects", {cube}}});
        // Without this line a scene that loaded without an error would let the test pass.
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        std::string what = e.what();
        // The message must name both fields, so that whoever edits the scene can find the pair
        // that conflicts.
        EXPECT_NE(what.find("minX"), std::string::npos) << what;
        EXPECT_NE(what.find("maxX"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace sawline
