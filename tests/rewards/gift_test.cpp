// The gift meter: the label follows the fill, a full meter bursts the gift once, adding 7 to
// the fire rate and turning on triple shots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/animator.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/rigidbody.h"
#include "platform/ui.h"
#include "shooting/game_controller.h"
#include "shooting/gift_controller.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::RunScene;
using test::TestWorld;

json giftScene() {
    RunScene s;
    s.extraObjects.push_back(
        {{"instance", "templates/gift.json"}, {"name", "Gift"}, {"position", {0, 0, 60}}});
    return s.build();
}

// A loaded gift world with shortcuts to its controllers. The world is declared first because the
// pointers refer to objects inside it, and they are fetched only after one frame has run.
struct GiftRun {
    TestWorld world{giftScene()};
    GiftController* gift = nullptr;
    GameController* gc = nullptr;
    GiftRun() {
        world.frames(1);
        gift = world.get<GiftController>("/Gift");
        gc = GameController::instance.get();
    }
    // Raises the meter directly, without a projectile. The controller reacts to the new value in a
    // later frame, so run at least one before checking the result.
    void hit(float amount) { gift->slider->setValue(gift->slider->value() + amount); }
    std::string label() { return gift->sliderText->text(); }
};

TEST(Gift, FiveHitsOfTwentyBurstItInTheNextFrameAndNinetyNineDoesNot) {
    GiftRun g;
    ASSERT_NE(g.gift, nullptr);
    const float fireRate = g.gc->fireRate;
    for (int i = 0; i < 4; ++i)
        g.hit(20.0f);
    // Four hits of 20 and one of 19 make 99, one short of the threshold. Three frames pass to show
    // that the gift stays whole however long it waits there.
    g.hit(19.0f);
    g.world.frames(3);
    EXPECT_TRUE(g.world.find("/Gift")->compareTag("gift"));
    EXPECT_EQ(g.gc->fireRate, fireRate);
    EXPECT_EQ(g.label(), "%99");

    g.hit(1.0f);  // exactly 100
    g.world.frames(1);
    Object* gift = g.world.find("/Gift");
    EXPECT_TRUE(gift->compareTag("Untagged"));
    // Compared with the rate read at the start, so the test holds whatever base rate the scene
    // sets.
    EXPECT_EQ(g.gc->fireRate, fireRate + 7.0f);
    EXPECT_TRUE(g.gc->adDoubleShoot);
    EXPECT_FALSE(g.gift->slider->object().activeSelf());
    // The burst empties the meter, but the label was checked as text only after a further frame,
    // when it picks up the new fill.
    EXPECT_EQ(g.gift->slider->value(), g.gift->slider->minValue());
    EXPECT_TRUE(g.gift->textObj->activeSelf());
    EXPECT_FALSE(g.gift->particalObj->activeSelf());
    EXPECT_FALSE(g.gift->animationObject->get<Animator>()->enabled());
    EXPECT_FALSE(g.gift->isDoubleShoot);  // set from the next frame on, by the tag
    // Stops the test if there are no pieces, since the loop below would then pass without checking
    // anything.
    ASSERT_GT(g.gift->childGift->childCount(), 0);
    for (Object* piece : g.gift->childGift->children()) {
        auto* body = piece->get<Rigidbody>();
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->useGravity);
        EXPECT_FALSE(piece->get<BoxCollider>()->isTrigger());
        // 35 sideways and 15 vertically, right and up or left and down.
        Vec3 v = body->velocity() * body->mass;
        EXPECT_NEAR(std::abs(v.x), 35.0f, 1e-3f) << piece->name();
        // The vertical sign must follow the horizontal one: +35 goes with +15, and -35 with -15.
        EXPECT_NEAR(v.y, v.x > 0.0f ? 15.0f : -15.0f, 1e-3f) << piece->name();
    }

    g.world.frames(1);
    EXPECT_TRUE(g.gift->isDoubleShoot);
    EXPECT_EQ(g.label(), "%0");  // the label still follows the emptied fill
    // It bursts once, even if something fills the hidden meter again.
    g.gift->slider->setValue(100.0f);
    g.world.frames(2);
    EXPECT_EQ(g.gc->fireRate, fireRate + 7.0f);
}

// Slowing game time to a quarter tells the two clocks apart. A message timed in game time would
// last four real seconds and still be showing at the end. The hit of 120 also covers a meter
// pushed past 100 in one step.
TEST(Gift, BurstMessageShowsForOneSecondOfRealTime) {
    GiftRun g;
    g.hit(120.0f);
    g.world.rt().clock().setTimeScale(0.25f);
    g.world.frames(1);
    ASSERT_TRUE(g.gift->textObj->activeSelf());
    g.world.frames(57);  // a quarter second of game time, almost a second of real time
    EXPECT_TRUE(g.gift->textObj->activeSelf());
    // The burst frame is followed by 57 frames (0.95 s) and then 4 more, 61 in all or about 1.02
    // s, which brackets the one-second mark.
    g.world.frames(4);
    EXPECT_FALSE(g.gift->textObj->activeSelf());
}

TEST(Gift, LabelShowsTheFillAsAWholePercentage) {
    GiftRun g;
    const std::pair<float, const char*> cases[] = {
        {0.7f, "%70"}, {0.5f, "%50"}, {0.333f, "%33"}, {0.996f, "%100"}, {0.0f, "%0"}};
    // The cases pin rounding to the nearest whole number: 0.333 gives 33, while 0.996 gives 100
    // rather than 99. The fill is set on the image itself, so the meter's value plays no part.
    for (const auto& [fill, text] : cases) {
        g.gift->fillValue->setFillAmount(fill);
        g.world.frames(1);
        EXPECT_EQ(g.label(), text) << fill;
    }
}

TEST(Gift, BurstDuringTripleShotStillAddsSeven) {
    GiftRun g;
    // Triple shots are already on before the burst, so the flag cannot serve as the sign that the
    // bonus was given; the 7 must be added regardless.
    g.gc->adDoubleShoot = true;
    const float fireRate = g.gc->fireRate;
    g.hit(100.0f);
    g.world.frames(1);
    EXPECT_EQ(g.gc->fireRate, fireRate + 7.0f);
    EXPECT_TRUE(g.gc->adDoubleShoot);
}

// Builds a world only to see whether loading succeeds. An empty result means it did; exceptions
// other than LoadError pass through and fail the test.
std::string loadError(const json& scene) {
    try {
        TestWorld w(scene);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

TEST(Gift, SceneDataErrorsNameTheField) {
    // Builds a minimal gift with two adjustable parts: the top of the meter and whether the piece
    // has a Rigidbody. References name an object path, with "#" and a component type where a
    // component is wanted.
    auto gift = [](float maxValue, bool pieceBody) {
        json piece =
            object("Piece", json::array({component("BoxCollider", {{"isTrigger", true}})}));
        if (pieceBody)
            piece["components"].push_back(component("Rigidbody", {{"isKinematic", true}}));
        json meter = object("Meter", json::array({component("Slider", {{"maxValue", maxValue}})}),
                            json::array({object("Fill", json::array({component("Image")})),
                                         object("Label", json::array({component("Text")}))}));
        json g = object(
            "Gift",
            json::array(
                {component("Animator",
                           {{"controller",
                             json::parse(R"({"layers": [{"states": [{"name": "Idle"}]}]})")}}),
                 component("GiftController", {{"slider", "/Gift/Meter#Slider"},
                                              {"sliderText", "/Gift/Meter/Label#Text"},
                                              {"fillValue", "/Gift/Meter/Fill#Image"},
                                              {"childGift", "/Gift/Pieces"},
                                              {"animationObject", "/Gift"},
                                              {"textObj", "/Gift/Message"},
                                              {"particalObj", "/Gift/Idle"}})}),
            json::array({meter, object("Pieces", json::array(), json::array({piece})),
                         object("Message"), object("Idle")}));
        return json{{"objects", {g}}};
    };
    // The valid scene comes first, so the errors below can be put down to the one value each
    // changes.
    EXPECT_EQ(loadError(gift(100, true)), "");
    std::string range = loadError(gift(1, true));  // a meter that can never reach 100
    EXPECT_NE(range.find("slider"), std::string::npos) << range;
    EXPECT_NE(range.find("100"), std::string::npos) << range;
    // The meter is valid here; the message must name the piece by its full path along with the
    // component it lacks.
    std::string piece = loadError(gift(100, false));
    EXPECT_NE(piece.find("/Gift/Pieces/Piece"), std::string::npos) << piece;
    EXPECT_NE(piece.find("Rigidbody"), std::string::npos) << piece;
}

}  // namespace
}  // namespace sawline
