// Coin flights to the money counter and the pool of floating reward texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/camera.h"
#include "platform/codec.h"
#include "platform/object.h"
#include "shooting/click.h"
#include "shooting/money_to_ui.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::TestWorld;

// Scene data for both effects. Tests change the component settings in `moneyToUI` and `click`
// before calling build, which puts them into a fresh scene each time.
struct EffectsScene {
    json moneyToUI = {{"mainCam", "/Cam#Camera"},
                      {"activeObject", "templates/money_icon.json"},
                      {"targetPos", "/UI/Counter"}};
    json click = {{"objectToPool", "templates/reward_text.json"},
                  {"amountToPool", 3},
                  {"clickParent", "/UI/Texts"}};

    // The order matters to tests that edit the result by index: objects[1] is "UI", and its
    // components[1] is MoneyToUI. The counter sits under the Canvas, where positions are in
    // pixels.
    json build() const {
        json cam = object("Cam", json::array({component("Camera", {{"isMain", true}})}));
        cam["position"] = {0, 9, -11};
        cam["rotation"] = {30, 0, 0};
        json counter =
            object("Counter", json::array({component("RectTransform"), component("Image")}));
        counter["position"] = {220, 470, 0};
        json ui = object("UI",
                         json::array({component("Canvas"), component("MoneyToUI", moneyToUI),
                                      component("Click", click)}),
                         json::array({counter, object("Texts")}));
        return {{"objects", {cam, ui}}};
    }
};

// Runs one frame after loading, which fills the text pool, before handing out pointers. They refer
// to objects in `world`, so they are valid only as long as this struct.
struct Effects {
    TestWorld world;
    Object* counter;
    MoneyToUI* money;
    explicit Effects(const EffectsScene& s = {}) : world(s.build()) {
        world.frames(1);
        counter = world.find("/UI/Counter");
        money = MoneyToUI::Instance(world.scene());
    }
    float counterScale() { return counter->transform().localScale().x; }
};

// Returns the load error's message, or an empty string when the scene loads.
std::string loadError(const json& scene) {
    try {
        TestWorld w(scene);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

TEST(MoneyFlight, IconFliesFromTheScreenPointIntoTheCounterAndPulsesIt) {
    Effects e;
    ASSERT_NE(e.money, nullptr);
    const Vec3 pickup{1.0f, 1.0f, 12.0f};
    // The expected start is worked out with the scene's own camera, so the test does not depend on
    // the view size.
    const Vec3 screen = e.world.get<Camera>("/Cam")->worldToScreenPoint(pickup);
    e.money->GoMoneyGo(pickup);
    ASSERT_EQ(e.counter->childCount(), 1);
    Object* icon = e.counter->child(0);
    // The icon is a child of the counter, yet its world position must match the screen point, so
    // its local position is the offset left to travel.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(icon->transform().position()[axis], screen[axis], 1e-3f) << axis;

    e.world.frames(12);  // 0.2 s
    EXPECT_NEAR(icon->transform().localScale().x, 1.7f, 1e-5f);
    // The move overshoots the counter's centre and settles back (out-back ease).
    const float startX = icon->transform().localPosition().x;
    bool overshot = false;
    for (int f = 0; f < 88; ++f) {
        e.world.frames(1);
        // Local position 0 is the counter's centre. The product with the starting x turns negative
        // only when the icon has crossed to the other side, whichever side it came from.
        overshot = overshot || icon->transform().localPosition().x * startX < 0.0f;
    }
    EXPECT_TRUE(overshot);
    // After 12 + 88 = 100 frames, or 1.67 s, the flight is nearly over but not done, so the icon
    // is still shown and the counter has not begun to pulse.
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_FLOAT_EQ(e.counterScale(), 1.0f);

    float peak = 0.0f;
    int arrived = -1;
    for (int f = 0; f < 40; ++f) {
        e.world.frames(1);
        // Keeps the first frame in which the icon is inactive. An index from 0 to 4 means frames
        // 101 to 105 of the flight, around the 1.7 s mark at frame 102.
        if (arrived < 0 && !icon->activeSelf()) arrived = f;
        peak = std::max(peak, e.counterScale());
    }
    EXPECT_GE(arrived, 0);
    EXPECT_LE(arrived, 4);  // 1.7 s after the start
    EXPECT_EQ(icon->transform().localPosition(), Vec3(0.0f));
    EXPECT_NEAR(peak, 1.6f, 1e-4f);
    EXPECT_EQ(e.counter->transform().localScale(), Vec3(1.0f));
    EXPECT_EQ(icon->parent(), e.counter);  // left there, inactive
}

TEST(MoneyFlight, ArrivalsPulseTheCounterWhichRestsAtItsScale) {
    EffectsScene s;
    s.moneyToUI["moneyBarScale"] = {2, 2, 2};
    Effects e(s);
    // The counter is put at the same scale as "moneyBarScale", so it starts at the size it returns
    // to after a pulse.
    e.counter->transform().setLocalScale(Vec3(2.0f));
    // Ten flights at once (a chest), then one more a second later: eleven arrivals, and
    // the counter comes back to rest between the two groups.
    for (int i = 0; i < 10; ++i)
        e.money->GoMoneyGo({static_cast<float>(i) - 5.0f, 1.0f, 10.0f});
    e.world.frames(60);
    e.money->GoMoneyGo({0.0f, 1.0f, 10.0f});
    int pulses = 0;
    bool resting = true;
    float peak = 0.0f;
    for (int f = 0; f < 200; ++f) {
        e.world.frames(1);
        float scale = e.counterScale();
        peak = std::max(peak, scale);
        // A pulse is counted when the scale leaves rest, not for each frame above it. The ten
        // simultaneous arrivals therefore make one pulse and the late one makes another.
        if (resting && scale > 2.0f) ++pulses;
        // Exact comparison is intended: the counter must come back to precisely 2, or the second
        // pulse would not be counted.
        resting = scale == 2.0f;
    }
    EXPECT_EQ(pulses, 2);
    // The pulse is relative to the resting scale: 2 * 1.6 = 3.2.
    EXPECT_NEAR(peak, 3.2f, 1e-4f);
    EXPECT_EQ(e.counter->transform().localScale(), Vec3(2.0f));
    ASSERT_EQ(e.counter->childCount(), 11);
    for (Object* icon : e.counter->children())
        EXPECT_FALSE(icon->activeSelf());
}

TEST(MoneyFlight, SceneDataErrorsNameTheField) {
    EffectsScene missing;
    missing.moneyToUI.erase("mainCam");
    EXPECT_NE(loadError(missing.build()).find("mainCam"), std::string::npos);

    // The icons are placed at screen points, which only means pixels under a canvas.
    EffectsScene outside;
    json scene = outside.build();
    scene["objects"].push_back(object("Loose"));
    // Points MoneyToUI at a root object that has no Canvas above it.
    scene["objects"][1]["components"][1]["targetPos"] = "/Loose";
    std::string error = loadError(scene);
    EXPECT_NE(error.find("targetPos"), std::string::npos) << error;
    EXPECT_NE(error.find("Canvas"), std::string::npos) << error;
}

TEST(RewardTextPool, HandsOutTheLowestFreeTextAndNeverGrows) {
    Effects e;
    Click* pool = Click::SharedInstance.get();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, e.world.get<Click>("/UI"));
    Object* parent = e.world.find("/UI/Texts");
    ASSERT_EQ(parent->childCount(), 3);
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Pool order and child order agree, which lets the checks below use child indices for pool
        // slots.
        EXPECT_EQ(pool->pooledObjects[static_cast<std::size_t>(i)].get(), parent->child(i));
        EXPECT_FALSE(parent->child(i)->activeSelf());
    }

    for (int i = 0; i < 3; ++i) {
        Object* text = pool->GetPooledObject();
        ASSERT_EQ(text, parent->child(i));
        // A text counts as taken while it is active. Without this line the next request would
        // return the same one again.
        text->setActive(true);
    }
    EXPECT_EQ(pool->GetPooledObject(), nullptr);
    // Freed in the order 2, 1, so getting 1 back shows that the lowest index wins. Freeing them
    // the other way round could not rule out that the first one freed wins.
    parent->child(2)->setActive(false);
    parent->child(1)->setActive(false);
    EXPECT_EQ(pool->GetPooledObject(), parent->child(1));
    e.world.frames(5);
    EXPECT_EQ(parent->childCount(), 3);
}

TEST(RewardTextPool, EmptyPoolsAndEarlyRequestsGiveNothing) {
    // Both zero and a negative amount give an empty pool, and a request then returns null instead
    // of failing.
    for (int amount : {0, -2}) {
        EffectsScene s;
        s.click["amountToPool"] = amount;
        Effects e(s);
        EXPECT_EQ(e.world.find("/UI/Texts")->childCount(), 0) << amount;
        EXPECT_EQ(Click::SharedInstance->GetPooledObject(), nullptr) << amount;
    }
    // Before the pool is filled (the scene has not run a frame yet) nothing is handed out.
    TestWorld w(EffectsScene{}.build());
    ASSERT_NE(Click::SharedInstance.get(), nullptr);
    EXPECT_EQ(Click::SharedInstance->GetPooledObject(), nullptr);
}

}  // namespace
}  // namespace sawline
