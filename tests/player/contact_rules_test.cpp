// The runner's contact rules: gates, cash, chests, obstacles, the finish and the twist gate.

#include <gtest/gtest.h>

#include "finale/finish_controller.h"
#include "flow/progress_keys.h"
#include "flow/state_manager.h"
#include "gates/gate.h"
#include "platform/path.h"
#include "platform/store.h"
#include "player/player_controller.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"
#include "shooting/ui_manager.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::RunScene;
using test::TestWorld;

// One object with a single Gate component. The value is passed on with its sign, so a lowering
// gate needs a negative number.
json gate(const std::string& name, const std::string& kind, int value) {
    json g =
        object(name, json::array({component("Gate", {{"types", kind}, {"gateValue", value}})}));
    g["tag"] = "gate";
    return g;
}

// Adds no component: the tag alone tells the contact rules what was touched.
json tagged(const std::string& name, const std::string& tag) {
    json o = object(name);
    o["tag"] = tag;
    return o;
}

// A second character model (revealed by the twist gate) with its own gun.
json secondCharacter() {
    // Both firePoints entries name the same hand. The paths are absolute, so they hold only while
    // this model hangs under /Carrier/Runner.
    json pool = {
        {"enabled", true},
        {"firePoint", "/Carrier/Runner/Character2/Hand"},
        {"firePoints", {"/Carrier/Runner/Character2/Hand", "/Carrier/Runner/Character2/Hand"}},
        {"gameController", "/Managers"},
        {"bulletPrefabList",
         {"templates/saw_0.json", "templates/saw_1.json", "templates/saw_2.json",
          "templates/saw_3.json", "templates/saw_4.json"}}};
    json hand =
        object("Hand", json::array({component("Animator", {{"controller", "animators/gun.json"}}),
                                    component("ObjectPool", pool)}));
    json model = object("Character2", json::array(), json::array({hand}));
    // Starts hidden, so the twist test can see it being revealed.
    model["active"] = false;
    return model;
}

// Builds a full run scene with one object for each contact rule. Tests call touch, which hands an
// object straight to the runner's onContactEnter, so nothing has to move or collide. Each test
// makes its own Contacts, because a contact uses up gates, tags and money.
struct Contacts {
    std::unique_ptr<TestWorld> world;
    PlayerController* pc = nullptr;
    GameController* gc = nullptr;
    Contacts() {
        RunScene run;
        run.gameController["money"] = 100;
        run.gameController["glovesHand"] = "/Carrier/Runner/Character2/Hand";
        run.playerController["normalCam"] = "/Cams/Normal";
        run.playerController["finalCam"] = "/Cams/Final";
        run.playerController["final"] = "/FinishZone";
        // The settings on run must be complete before build, which turns them into the scene;
        // later changes have to edit the JSON itself.
        json scene = run.build();
        // The edits below go by position: objects[2] must be the carrier with the runner as its
        // first child, and objects[3] the UI. A change of order in the built scene breaks them.
        json& objects = scene["objects"];
        objects[2]["children"][0]["children"].push_back(secondCharacter());
        json cams = object("Cams", json::array(), json::array({object("Normal"), object("Final")}));
        // Only the normal camera is active at first, so the finish test can see the two change
        // places.
        cams["children"][1]["active"] = false;
        objects.push_back(cams);
        objects.push_back(
            object("MainCamera", json::array({component("Camera", {{"isMain", true}})})));
        objects.push_back({{"instance", "templates/finish_zone.json"}, {"position", {0, 0, 1000}}});
        for (json g : {gate("FireUp", "fireRateDoorPositive", 5),
                       gate("FireDown", "fireRateDoorNegative", -5),
                       gate("Range", "rangeDoorPositive", 3), gate("Twist", "twistDoor", 0)})
            objects.push_back(g);
        objects.push_back(tagged("Cash", "cash"));
        objects.push_back(tagged("Chest", "chest"));
        objects.push_back(tagged("Rock", "obstacle"));
        // The money counter and its flights.
        json& ui = objects[3];
        // ui refers to an element of the objects array, so it is taken only after the last
        // push_back, which may move the elements.
        ui["components"].push_back(
            component("MoneyToUI", {{"mainCam", "/MainCamera#Camera"},
                                    {"activeObject", "templates/money_icon.json"},
                                    {"targetPos", "/UI/MoneyPanel/MoneyText"}}));
        world = std::make_unique<TestWorld>(scene);
        // Frame counts in the tests start after this first frame.
        world->frames(1);
        pc = world->get<PlayerController>("/Carrier/Runner");
        gc = GameController::instance.get();
    }
    // The result is dereferenced unchecked, so the path must exist in the scene.
    Object& find(const std::string& p) { return *world->find(p); }
    void touch(const std::string& p) { pc->onContactEnter(find(p)); }
    Gate& gateAt(const std::string& p) { return *world->get<Gate>(p); }
    // Sets the two flags directly instead of shooting the covers away. A gate pays out only when
    // both are set.
    void breakCovers(const std::string& p) {
        gateAt(p).topBool = true;
        gateAt(p).bottomBool = true;
    }
    // Counts the money icons as children of the counter's text, so it relies on that text having
    // no other children.
    int flights() { return find("/UI/MoneyPanel/MoneyText").childCount(); }
};

// The third is a whole number: 5 / 3 gives 1, so 10 becomes 11 and not 11.67, and -5 / 3 gives -1,
// so 10 becomes 9. At 29 the gate still adds its 1, but at 30 it adds nothing. The gate closes in
// every case, even when the rate stays the same.
TEST(ContactRules, FireRateGatesAddAThirdOfTheirValueBelowThirty) {
    struct Case {
        const char* gate;
        float before;
        float after;
    };
    for (const Case c : {Case{"/FireUp", 10, 11}, Case{"/FireDown", 10, 9}, Case{"/FireUp", 30, 30},
                         Case{"/FireUp", 29, 30}}) {
        // A fresh world for each case, since a touched gate is switched off.
        Contacts w;
        w.gc->fireRate = c.before;
        w.breakCovers(c.gate);
        w.touch(c.gate);
        EXPECT_FLOAT_EQ(w.gc->fireRate, c.after) << c.gate << " at " << c.before;
        EXPECT_FALSE(w.find(c.gate).activeSelf());
    }
}

// A gate with both covers broken is used up by the touch even if the range stays at 30.
TEST(ContactRules, RangeGateOfThreeAddsNothingYetOpens) {
    Contacts w;
    w.breakCovers("/Range");
    w.touch("/Range");
    EXPECT_FLOAT_EQ(w.gc->range, 30.0f);
    EXPECT_FALSE(w.find("/Range").activeSelf());
}

// With one flag missing the touch must change neither the fire rate nor the gate, so the gate
// stays in place.
TEST(ContactRules, AGateWithOnlyItsTopBrokenGivesNothingAndStays) {
    Contacts w;
    w.gateAt("/FireUp").topBool = true;
    w.touch("/FireUp");
    EXPECT_FLOAT_EQ(w.gc->fireRate, 10.0f);
    EXPECT_TRUE(w.find("/FireUp").activeSelf());
}

TEST(ContactRules, CashStoresTheMoneyBeforeItsSeventyFiveAndStartsFiveFlights) {
    Contacts w;
    w.touch("/Cash");
    EXPECT_FLOAT_EQ(w.gc->money, 175.0f);
    // The store is written before the 75 is added, so it holds 100 while the controller already
    // has 175.
    EXPECT_FLOAT_EQ(w.world->rt().store().getFloat(keys::kMoney), 100.0f);
    EXPECT_FALSE(w.find("/Cash").activeSelf());
    EXPECT_EQ(w.flights(), 5);
}

TEST(ContactRules, ChestPaysAHundredWithTenFlightsAndShrinks) {
    Contacts w;
    w.touch("/Chest");
    EXPECT_FLOAT_EQ(w.gc->money, 200.0f);
    EXPECT_FALSE(w.world->rt().store().hasKey(keys::kMoney));  // not stored by the chest
    EXPECT_EQ(w.flights(), 10);
    // At 60 frames a second this is just over one second, enough for the shrinking to end.
    w.world->frames(61);
    EXPECT_NEAR(w.find("/Chest").transform().localScale().x, 0.0f, 1e-4f);
    // Unlike the cash, the chest stays active with its tag, merely scaled down to nothing.
    EXPECT_TRUE(w.find("/Chest").activeSelf());
    EXPECT_TRUE(w.find("/Chest").compareTag("chest"));
}

TEST(ContactRules, ObstaclePullsTheRunnerBackTenUnitsOnce) {
    Contacts w;
    auto* follower = w.world->get<RoadFollower>("/Carrier");
    follower->travelledDistance = 50.0f;
    w.touch("/Rock");
    // The tag is cleared at once, before the pull has finished, so a further touch cannot start a
    // second one.
    EXPECT_TRUE(w.find("/Rock").compareTag("Untagged"));
    w.world->frames(30);
    EXPECT_NEAR(follower->travelledDistance, 40.0f, 1e-3f);
    EXPECT_FLOAT_EQ(follower->speed, 10.0f);  // until the run sets its own speed again
    // Keeps the follower from moving on by itself, so a changed distance could only come from a
    // second pull.
    follower->speed = 0.0f;
    w.touch("/Rock");  // now untagged: nothing
    w.world->frames(31);
    EXPECT_NEAR(follower->travelledDistance, 40.0f, 1e-3f);
}

TEST(ContactRules, FinishGateWinsStoresProgressAndSwitchesToTheFinalCamera) {
    Contacts w;
    // The run has to be started first, or the check below that isGameStart is false would show
    // nothing.
    w.world->rt().click("/UI/StartPanel");
    // Differs from the 100 the scene starts with, so the stored amount must be the one held at the
    // finish.
    w.gc->money = 321.0f;
    w.touch("/FinishZone/Point0");
    w.touch("/FinishZone/Point1");
    w.touch("/FinishZone/Gate0");
    EXPECT_EQ(StateManager::Instance(w.world->scene())->gameState, GameState::OnWin);
    EXPECT_EQ(w.world->rt().store().getInt(keys::kTutorial), 1);
    EXPECT_FLOAT_EQ(w.world->rt().store().getFloat(keys::kMoney), 321.0f);
    EXPECT_FALSE(UIManager::Instance(w.world->scene())->isGameStart);
    EXPECT_FALSE(w.find("/Cams/Normal").activeSelf());
    EXPECT_TRUE(w.find("/Cams/Final").activeSelf());
    // Two points and one gate leave the score at 1.
    EXPECT_EQ(w.world->get<FinishController>("/FinishZone")->currentScore, 1);
    EXPECT_TRUE(w.pc->finishGame);
}

TEST(ContactRules, TwistGateRevealsTheSecondCharacterWithSpreadShots) {
    Contacts w;
    auto* first = w.world->get<ObjectPool>("/Carrier/Runner/Character/Hand");
    // An unusual force set on the first gun only, so finding it on the second shows that it was
    // carried over.
    first->bulletForce = 33.0f;
    w.breakCovers("/Twist");
    w.touch("/Twist");
    auto* second = w.world->get<ObjectPool>("/Carrier/Runner/Character2/Hand");
    EXPECT_FALSE(w.find("/Twist").activeSelf());
    EXPECT_FALSE(w.find("/Carrier/Runner/Character").activeSelf());
    EXPECT_TRUE(w.find("/Carrier/Runner/Character2").activeSelf());
    // The controller's player must follow the switch, because the first character is now inactive.
    EXPECT_EQ(w.gc->player.get(), &w.find("/Carrier/Runner/Character2"));
    EXPECT_TRUE(w.gc->adDoubleShoot);
    EXPECT_FLOAT_EQ(second->bulletForce, 33.0f);
    // The scene has this pool enabled, so it is the twist that switches it off for a while.
    EXPECT_FALSE(second->enabled());
    w.world->frames(31);  // the gun comes back after half a second of real time
    EXPECT_TRUE(second->enabled());
    // Together with the 31 frames above this makes 71 frames since the touch. The angle is
    // compared with no rotation, within two degrees.
    w.world->frames(40);  // one full turn about local z, ending where it started
    float turned = angleBetween(w.find("/Carrier/Runner/Character2").transform().localRotation(),
                                identityQuat());
    EXPECT_LT(turned, 2.0f);
}

}  // namespace
}  // namespace sawline
