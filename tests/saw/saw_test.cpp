// Saw contact rules: the lane bound, obstacles, finish gates, breakable blocks, the three gate
// rules, gift meters and saw traps; and the saw templates carry the behaviour.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "finale/finish_gate_system.h"
#include "finale/saw_controller.h"
#include "gates/gate.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/rigidbody.h"
#include "platform/trail.h"
#include "platform/ui_slider.h"
#include "shooting/breakable_obj.h"
#include "shooting/breakable_value.h"
#include "shooting/game_controller.h"
#include "shooting/gift_controller.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::placed;
using test::RunScene;
using test::TestWorld;

// A run with one saw standing off the road and one of each thing a saw can hit.
struct Range {
    std::unique_ptr<TestWorld> world;
    GameController* gc = nullptr;
    SawController* saw = nullptr;

    explicit Range(int pressBuySaw = 0, int sawPower = 0) {
        RunScene run;
        run.gameController["shootPartical"] = "templates/saw_hit.json";
        run.gameController["pressBuySaw"] = pressBuySaw;
        run.gameController["sawPower"] = sawPower;
        for (const json& o : {placed("templates/saw_0.json", "Saw", {0, 1, -40}),
                              placed("templates/breakable_block.json", "Block", {0, 0, 60}),
                              placed("templates/gate.json", "Gate", {0, 0, 90}),
                              placed("templates/gift.json", "Gift", {0, 0, 120}),
                              placed("templates/obstacle.json", "Obstacle", {0, 0, 150}),
                              placed("templates/saw_trap.json", "Trap", {0, 0, 180}),
                              placed("templates/finish_zone.json", "Finish", {0, 0, 250})}) {
            run.extraObjects.push_back(o);
        }
        world = std::make_unique<TestWorld>(run.build());
        world->frames(1);
        gc = GameController::instance.get();
        saw = world->get<SawController>("/Saw");
    }
    Object& at(const std::string& path) { return *world->find(path); }
    bool sawOn() { return world->find("/Saw")->activeSelf(); }
    void rearm() { world->find("/Saw")->setActive(true); }
    void hit(const std::string& path) { saw->onContactEnter(at(path)); }
    // Sounds of the things hit (the saw's own launch whoosh, played as it is switched on, is
    // not one of them).
    std::size_t sounds() {
        auto plays = world->rt().audio().plays();
        return static_cast<std::size_t>(std::count_if(
            plays.begin(), plays.end(), [](const PlayRecord& p) { return p.source != "/Saw"; }));
    }
    std::size_t pulses() { return world->rt().haptics().pulses().size(); }
    int effects() {
        int n = 0;
        for (Object* o : world->scene().roots())
            n += o->name() == "SawHit" && o->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST(Saw, LeavesTheLaneOnlyPastEitherBound) {
    Range r;
    const float bound = r.gc->maxRate;
    struct Case {
        float x;
        bool stays;
    };
    for (Case c : {Case{bound, true}, Case{-bound, true}, Case{bound + 0.01f, false},
                   Case{-bound - 0.01f, false}, Case{0.0f, true}}) {
        r.rearm();
        r.at("/Saw").transform().setPosition({c.x, 1.0f, -40.0f});
        r.world->frames(1);
        EXPECT_EQ(r.sawOn(), c.stays) << c.x;
    }
}

TEST(Saw, ObstacleStopsTheSawWithAnEffectForOneSecondAndNoSound) {
    Range r;
    r.world->rt().haptics().setMinInterval(0.0f);
    std::size_t sounds = r.sounds();
    r.hit("/Obstacle");
    EXPECT_FALSE(r.sawOn());
    EXPECT_EQ(r.effects(), 1);
    EXPECT_EQ(r.sounds(), sounds);
    EXPECT_EQ(r.world->rt().haptics().pulses().back().preset, HapticPreset::MediumImpact);
    EXPECT_EQ(r.at("/Obstacle").tag(), "obstacle");  // the obstacle stays whole
    r.world->frames(59);
    EXPECT_EQ(r.effects(), 1);
    r.world->frames(2);
    EXPECT_EQ(r.effects(), 0);
}

TEST(Saw, FinishGateLosesOneMorePerSawUpgrade) {
    // A count outside 0..4 (a damaged store) counts as the nearest one.
    const int cases[][2] = {{0, 1}, {2, 3}, {4, 5}, {-1, 1}, {9, 5}};
    for (const auto [bought, damage] : cases) {
        Range r(bought);
        auto* gate = r.world->get<FinishGateSystem>("/Finish/Gate0");
        int before = gate->finishGateValue;
        std::size_t sounds = r.sounds();
        r.hit("/Finish/Gate0");
        EXPECT_FALSE(r.sawOn());
        EXPECT_EQ(gate->finishGateValue, before - damage) << bought;
        EXPECT_EQ(r.sounds(), sounds + 1);
        // The punch runs out back at the gate's own scale.
        r.world->frames(2);
        EXPECT_NE(r.at("/Finish/Gate0").transform().localScale(), Vec3(1.0f));
        r.world->frames(20);
        EXPECT_EQ(r.at("/Finish/Gate0").transform().localScale(), Vec3(1.0f));
    }
    // The value may go below zero; the gate decides what that means.
    Range r(4);
    auto* gate = r.world->get<FinishGateSystem>("/Finish/Gate0");
    gate->finishGateValue = 2;
    r.hit("/Finish/Gate0");
    EXPECT_EQ(gate->finishGateValue, -3);
}

TEST(Saw, BreakableBlockShedsMoreCubesWithEveryHitUntilEmpty) {
    Range r(0, 1);
    Object& block = r.at("/Block");
    auto* counter = r.world->get<BrakableValue>("/Block");
    ASSERT_EQ(block.childCount(), 24);
    LogCapture log(r.world->rt().log());
    std::size_t sounds = r.sounds();
    r.hit("/Block");
    EXPECT_FALSE(r.sawOn());
    EXPECT_EQ(counter->myValue, 4);
    EXPECT_EQ(block.childCount(), 24 - 5);  // myValue 4 + sawPower 1
    EXPECT_EQ(r.gc->mediumStateCubeValue, 5);
    EXPECT_EQ(log.countOf("Breakableaa çarptım"), 5u);
    EXPECT_EQ(r.sounds(), sounds + 1);
    EXPECT_EQ(r.effects(), 1);

    // Every loose cube is on its own: a falling solid body marked for the conveyor, trailing,
    // pushed back, down and to one side.
    int loose = 0;
    for (Object* o : r.world->scene().roots()) {
        auto* cube = o->get<BreakableObj>();
        if (!cube) continue;
        ++loose;
        auto* body = o->get<Rigidbody>();
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->useGravity);
        EXPECT_FALSE(o->get<BoxCollider>()->isTrigger());
        EXPECT_TRUE(cube->isPlace);
        EXPECT_TRUE(o->get<TrailRenderer>()->enabled());
        Vec3 v = body->velocity();
        EXPECT_NEAR(std::abs(v.x), 3.5f, 1e-4f);
        EXPECT_NEAR(v.y, -5.0f, 1e-4f);
        EXPECT_NEAR(v.z, -10.0f, 1e-4f);
        EXPECT_NEAR(o->transform().position().z, 60.0f, 1.0f);  // kept its place in the world
    }
    EXPECT_EQ(loose, 5);

    r.rearm();
    r.hit("/Block");  // 5 + 1
    EXPECT_EQ(block.childCount(), 24 - 5 - 6);
    r.rearm();
    r.hit("/Block");  // 6 + 1
    r.rearm();
    r.hit("/Block");  // 7 + 1, but only 6 are left
    EXPECT_EQ(block.childCount(), 0);
    EXPECT_EQ(r.gc->mediumStateCubeValue, 24);
    EXPECT_EQ(block.tag(), "breakable");
    r.world->frames(1);
    EXPECT_EQ(block.tag(), "Untagged");  // emptied: saws pass it by
    r.rearm();
    r.hit("/Block");
    EXPECT_TRUE(r.sawOn());
    EXPECT_EQ(counter->myValue, 7);
}

TEST(Saw, GateTopThenBottomAndValueThenValueOnly) {
    Range r;
    Object& gateObj = r.at("/Gate");
    auto* gate = r.world->get<Gate>("/Gate");
    int value = gate->gateValue;
    auto pieces = [](const Ref<Object>& cover) {
        int falling = 0;
        for (Object* p : cover->children()) {
            auto* body = p->get<Rigidbody>();
            falling += body && !body->isKinematic() && body->useGravity &&
                               !p->get<BoxCollider>()->isTrigger()
                           ? 1
                           : 0;
        }
        return falling;
    };
    std::size_t sounds = r.sounds();
    r.hit("/Gate");
    EXPECT_FALSE(r.sawOn());
    EXPECT_TRUE(gate->topBool);
    EXPECT_FALSE(gate->bottomBool);
    EXPECT_EQ(gate->gateValue, value);
    EXPECT_EQ(pieces(gate->topObjects), gate->topObjects->childCount());
    EXPECT_EQ(pieces(gate->bottomObjects), 0);
    EXPECT_EQ(r.sounds(), sounds + 1);
    for (Object* p : gate->topObjects->children()) {
        Vec3 v = p->get<Rigidbody>()->velocity();
        EXPECT_NEAR(std::abs(v.x), 35.0f / p->get<Rigidbody>()->mass, 1e-3f);
        EXPECT_NEAR(
            v.y, v.x > 0 ? 15.0f / p->get<Rigidbody>()->mass : -15.0f / p->get<Rigidbody>()->mass,
            1e-3f);
    }

    r.rearm();
    r.hit("/Gate");  // bottom cover, and the value rule on the same contact
    EXPECT_TRUE(gate->bottomBool);
    EXPECT_EQ(gate->gateValue, value + 1);
    EXPECT_EQ(pieces(gate->bottomObjects), gate->bottomObjects->childCount());
    EXPECT_EQ(r.sounds(), sounds + 3);

    r.rearm();
    r.hit("/Gate");
    EXPECT_FALSE(r.sawOn());
    EXPECT_EQ(gate->gateValue, value + 2);
    // The gate's first child swells to 1.1 over 0.15 s, then settles to 1 over 0.1 s.
    Object* first = gateObj.child(0);
    r.world->frames(9);
    EXPECT_EQ(first->transform().localScale(), Vec3(1.1f));
    r.world->frames(7);
    EXPECT_EQ(first->transform().localScale(), Vec3(1.0f));
}

TEST(Saw, GiftMeterFillsByTwentyOrTwentyOneBelowAHundredOnly) {
    Range r;
    auto* gift = r.world->get<GiftController>("/Gift");
    Slider& meter = *gift->slider;
    std::size_t sounds = r.sounds();
    r.hit("/Gift");
    EXPECT_FALSE(r.sawOn());
    float first = meter.value();
    EXPECT_TRUE(first == 20.0f || first == 21.0f) << first;
    EXPECT_EQ(r.sounds(), sounds + 1);
    EXPECT_EQ(r.effects(), 1);
    r.world->frames(120);
    EXPECT_EQ(r.effects(), 1);  // the gift's effect stays
    EXPECT_EQ(r.at("/Gift").transform().localScale(), Vec3(1.0f));

    meter.setValue(100.0f);
    r.rearm();
    r.hit("/Gift");
    EXPECT_TRUE(r.sawOn());  // a full meter ignores the saw, which flies on
    EXPECT_EQ(meter.value(), 100.0f);
}

TEST(Saw, TrapsStopSawsAndAGateWithAFinishGateGetsBothRules) {
    Range r;
    r.hit("/Trap");
    EXPECT_FALSE(r.sawOn());

    // A gate that is also a finish gate: the finish rule and the gate's top rule on one contact.
    r.rearm();
    Object& gate = r.at("/Gate");
    gate.add<FinishGateSystem>()->finishGateValue = 5;
    r.hit("/Gate");
    EXPECT_EQ(gate.get<FinishGateSystem>()->finishGateValue, 4);
    EXPECT_TRUE(gate.get<Gate>()->topBool);
}

TEST(Saw, EverySawTemplateCarriesTheBehaviour) {
    for (int i = 0; i < 5; ++i) {
        std::string name = "templates/saw_" + std::to_string(i) + ".json";
        json scene = {{"objects", {placed(name, "S", {0, 0, 0})}}};
        TestWorld w(scene);
        EXPECT_NE(w.get<SawController>("/S"), nullptr) << name;
    }
}

}  // namespace
}  // namespace sawline
