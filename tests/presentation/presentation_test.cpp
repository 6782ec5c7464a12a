// Presentation components on small scenes: the runner's poses, the reward text that floats
// away, the feedback of saw hits and pick-ups, and the progress bar. None of them may change
// what the game reads.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "finale/medium_state_obj_script.h"
#include "gates/gate.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/path.h"
#include "platform/scenedata.h"
#include "platform/ui.h"
#include "presentation/hit_feedback.h"
#include "presentation/level_progress.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::placed;
using test::TestWorld;

// The bundled runner rig under a character whose hand holds a state machine with the game's
// parameters, on a carrier the test moves.
struct Rig {
    TestWorld world;
    Rig() : world(scene()) { world.frames(1); }

    static json scene() {
        json controller = {
            {"parameters",
             {{{"name", "play"}, {"type", "bool"}, {"default", false}},
              {{"name", "mediumState"}, {"type", "bool"}, {"default", false}},
              {{"name", "handFinish"}, {"type", "bool"}, {"default", false}}}},
            {"layers",
             {{{"name", "Hand"}, {"defaultState", "Idle"}, {"states", {{{"name", "Idle"}}}}}}}};
        json hand = {{"name", "Hand"},
                     {"position", {0.45, 1.15, 0.35}},
                     {"components", {component("Animator", {{"controller", controller}})}}};
        json rig = {{"instance", "templates/runner_rig.json"},
                    {"name", "Rig"},
                    {"override",
                     {{"#RunnerRig",
                       {{"animator", "/Carrier/Character/Hand#Animator"},
                        {"aim", "/Carrier/Character/Hand"}}}}}};
        return {{"objects",
                 {object("Carrier", json::array(),
                         {{{"name", "Character"}, {"children", {hand, rig}}}})}}};
    }
    Object& joint(const std::string& path) { return *world.find("/Carrier/Character/Rig/" + path); }
    // Degrees a joint is swung forward (+) or back (-) about its side axis.
    float swing(const std::string& path) {
        Vec3 limb = joint(path).transform().localRotation() * Vec3(0, -1, 0);
        return radToDeg(std::atan2(limb.z, -limb.y));
    }
    void set(const char* parameter, bool value) {
        world.get<Animator>("/Carrier/Character/Hand")->setBool(parameter, value);
    }
    // `n` frames with the carrier moving at `speed` along +z.
    void run(int n, float speed) {
        Transform& carrier = world.find("/Carrier")->transform();
        for (int i = 0; i < n; ++i) {
            carrier.setPosition(carrier.position() + Vec3(0, 0, speed / 60.0f));
            world.frames(1);
        }
    }
};

TEST(RunnerRig, StandsStrideRunsAimsTheGunAndCheers) {
    Rig r;
    const Vec3 hipsRest = r.joint("Hips").transform().localPosition();
    r.run(30, 0.0f);  // standing: legs straight, only a breath of the hips
    EXPECT_LT(std::abs(r.swing("Hips/HipL")), 2.0f);
    EXPECT_LT(glm::length(r.joint("Hips").transform().localPosition() - hipsRest), 0.03f);

    // Running at the game's 13 units a second: the legs stride both ways, opposite each other.
    float forward = 0.0f, back = 0.0f;
    for (int i = 0; i < 90; ++i) {
        r.run(1, 13.0f);
        float left = r.swing("Hips/HipL");
        forward = std::max(forward, left);
        back = std::min(back, left);
        if (i > 40) {
            EXPECT_NEAR(left, -r.swing("Hips/HipR"), 0.5f) << i;
        }
    }
    EXPECT_GT(forward, 25.0f);
    EXPECT_LT(back, -25.0f);

    // Firing: the right arm reaches for the gun in the hand.
    r.set("play", true);
    r.run(40, 13.0f);
    const Transform& shoulder = r.joint("Hips/Chest/ShoulderR").transform();
    Vec3 arm = shoulder.rotation() * Vec3(0, -1, 0);
    Vec3 toGun =
        r.world.find("/Carrier/Character/Hand")->transform().position() - shoulder.position();
    EXPECT_LT(radToDeg(angleBetween(arm, toGun)), 5.0f);

    // The finish: both arms up.
    r.set("handFinish", true);
    r.run(60, 0.0f);
    for (const char* side : {"Hips/Chest/ShoulderL", "Hips/Chest/ShoulderR"})
        EXPECT_GT((r.joint(side).transform().rotation() * Vec3(0, -1, 0)).y, 0.7f) << side;
}

// A reward text pops in, rises and fades, and (when asked) switches itself off; shown again,
// it starts from where the game puts it, at its own colour.
TEST(FloatAway, RisesFadesAndLeavesTheScreen) {
    json text = {
        {"name", "Reward"},
        {"active", false},
        {"position", {0, 100, 0}},
        {"components",
         {component("RectTransform", {{"size", {160, 60}}}),
          component("Text", {{"text", "+100"}, {"color", {1, 0.9, 0.2, 1}}}),
          component(
              "FloatAway",
              {{"rise", 100}, {"duration", 1.0}, {"hold", 0.3}, {"deactivateAtEnd", true}})}}};
    TestWorld world(json{{"objects", {object("UI", {component("Canvas")}, {text})}}});
    Object& reward = *world.find("/UI/Reward");
    const Text& label = *reward.get<Text>();
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        reward.setActive(true);
        EXPECT_GT(reward.transform().localScale().x, 1.2f);  // pops in
        world.frames(30);
        EXPECT_NEAR(reward.transform().localPosition().y, 175.0f, 2.0f);  // 100 + rise eased
        EXPECT_FLOAT_EQ(reward.transform().localScale().x, 1.0f);
        EXPECT_LT(label.color.a, 0.95f);  // fading, slowly at first
        EXPECT_GT(label.color.a, 0.5f);
        world.frames(31);
        EXPECT_FALSE(reward.activeSelf());
        EXPECT_FLOAT_EQ(label.color.a, 1.0f);
        EXPECT_EQ(reward.transform().localPosition(), Vec3(0, 100, 0));
    }
    json bad = {{"objects", {object("A", {component("FloatAway", {{"hold", 2}})})}}};
    EXPECT_THROW(TestWorld{bad}, LoadError);
}

// What a saw shows on each kind of thing it strikes, seen as the game finds it before its own
// contact rule runs. (The saw stands clear of it, so that only the contact given here counts.)
TEST(HitFeedback, SparksFlashAndShakeByWhatTheSawStrikes) {
    struct Case {
        const char* what;
        const char* instance;
        std::function<void(TestWorld&)> before;  // how the struck thing stands
        bool sparks;
        bool shake;
        bool hitSound;
    } cases[] = {
        {"a gate's cover", "templates/gate.json", {}, true, true, false},
        {"a gate with its covers broken", "templates/gate.json",
         [](TestWorld& w) {
             auto* g = w.get<Gate>("/Struck");
             g->topBool = g->bottomBool = true;
         },
         true, false, false},
        {"a block", "templates/breakable_block.json", {}, true, true, false},
        {"a gift filling", "templates/gift.json", {}, true, true, false},
        {"a full gift", "templates/gift.json",
         [](TestWorld& w) { w.get<Slider>("/Struck/Meter")->setValue(100.0f); }, false, false,
         false},
        {"an obstacle", "templates/obstacle.json", {}, true, false, true},
        {"the road", "templates/cash.json", {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(json{{"objects",
                          {placed("templates/effects.json", "Effects", {0, 0, 0}),
                           placed(c.instance, "Struck", {0, 0, 20}),
                           placed("templates/saw_0.json", "Saw", {1, 1.2f, 5})}}});
        w.frames(1);
        if (c.before) c.before(w);
        w.get<HitFeedback>("/Saw")->onContactEnter(*w.find("/Struck"));
        const auto* sparks = w.get<ParticleSystem>("/Effects/Sparks");
        EXPECT_EQ(sparks->aliveCount() > 0, c.sparks);
        if (c.sparks) {
            EXPECT_EQ(sparks->transform().position(), Vec3(1, 1.2f, 5));
        }
        EXPECT_EQ(w.rt().cameras().trauma() > 0.0f, c.shake);
        EXPECT_EQ(w.get<AudioSource>("/Effects/HitSound")->isPlaying(), c.hitSound);
    }
}

TEST(HitFeedback, PickUpsGlitterCashChimesAndTheTargetThudsAtEachPiece) {
    json target = {
        {"name", "Target"},
        {"position", {0, 2, 30}},
        {"components",
         {component("MediumStateObjScript", {{"mediumStateSlider", "/Target/Meter#Slider"},
                                             {"percentText", "/Target/Label#Text"},
                                             {"fillValue", "/Target/Fill#Image"}}),
          component("TargetFeedback")}},
        {"children",
         {{{"name", "Piece0"}, {"position", {-1, 0, 0}}},
          object("Meter", {component("Slider", {{"fillImage", "/Target/Fill#Image"}})}),
          object("Fill", {component("Image", {{"fillMethod", "horizontal"}})}),
          object("Label", {component("Text")})}}};
    TestWorld w(json{{"objects",
                      {placed("templates/effects.json", "Effects", {0, 0, 0}),
                       placed("templates/cash.json", "Cash", {2, 0, 10}),
                       object("Runner", {component("PickupFeedback")}), target}}});
    w.frames(1);
    w.get<PickupFeedback>("/Runner")->onContactEnter(*w.find("/Cash"));
    EXPECT_TRUE(w.get<AudioSource>("/Effects/CoinSound")->isPlaying());
    EXPECT_GT(w.get<ParticleSystem>("/Effects/Glitter")->aliveCount(), 0);

    EXPECT_FALSE(w.get<AudioSource>("/Effects/ThudSound")->isPlaying());
    w.get<MediumStateObjScript>("/Target")->openedValue += 1;
    w.frames(1);
    EXPECT_TRUE(w.get<AudioSource>("/Effects/ThudSound")->isPlaying());
    EXPECT_EQ(w.get<ParticleSystem>("/Effects/Sparks")->transform().position(), Vec3(-1, 2, 30));
}

// The start screen's hand sweeps while nobody touches the screen and goes at the first touch.
TEST(TutorialHand, SweepsUntilTheFirstTouch) {
    json hand = object("Hand", {component("RectTransform"), component("TutorialHand")});
    hand["position"] = {0, -400, 0};
    TestWorld w(json{{"objects", {object("UI", {component("Canvas")}, {hand})}}});
    Object& h = *w.find("/UI/Hand");
    w.frames(10);
    float x = h.transform().localPosition().x;
    w.frames(10);
    EXPECT_NE(h.transform().localPosition().x, x);
    w.rt().input().setPointerHeld(true);
    w.frames(1);
    EXPECT_FALSE(h.activeSelf());
    EXPECT_EQ(h.transform().localPosition(), Vec3(0, -400, 0));
}

// The bar fills with the share of the road run from where the runner stood to the finish.
TEST(LevelProgress, FillsWithTheShareOfTheRoadToTheFinish) {
    json road = object("Road", {component("RoadPath", {{"anchors", {{0, 0, 0}, {0, 0, 200}}}})});
    json carrier = object(
        "Carrier",
        {component("RoadFollower", {{"path", "/Road#RoadPath"}, {"travelledDistance", 20}})});
    json bar = object(
        "Bar",
        {component("LevelProgress", {{"follower", "/Carrier#RoadFollower"},
                                     {"finish", "/Finish"},
                                     {"fill", "/Bar/Fill#Image"},
                                     {"marker", "/Bar/Marker"},
                                     {"markerFrom", -100},
                                     {"markerTo", 100}})},
        {object("Fill", {component("Image", {{"fillMethod", "horizontal"}})}), object("Marker")});
    json finish = {{"name", "Finish"}, {"position", {0, 0, 180}}};
    TestWorld w(json{{"objects", {road, carrier, finish, bar}}});
    auto* follower = w.get<RoadFollower>("/Carrier");
    struct Case {
        float travelled;
        float fill;
    } cases[] = {{20, 0.0f}, {100, 0.5f}, {180, 1.0f}, {195, 1.0f}, {10, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travelled);
        w.frames(1);
        follower->travelledDistance = c.travelled;
        w.frames(1);
        EXPECT_NEAR(w.get<Image>("/Bar/Fill")->fillAmount(), c.fill, 1e-3f);
        EXPECT_NEAR(w.find("/Bar/Marker")->transform().localPosition().x, -100 + 200 * c.fill,
                    1e-2f);
    }
}

}  // namespace
}  // namespace sawline
