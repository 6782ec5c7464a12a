// The turntable, the bonus-road data holder and the animation-event receiver.

#include <gtest/gtest.h>

#include <string>

#include "platform/codec.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "scenery/bonus_road_controller.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::TestWorld;

// Feeds one raw "Mouse X" value every frame.
class MouseX : public InputSource {
  public:
    // Zero until a test sets it, so a frame run before that turns nothing; a set value then
    // repeats on each sampled frame.
    float value = 0.0f;
    void sample(Input& input, Runtime&) override { input.addMouseAxis(value, 0.0f); }
};

TEST(RotationEffect, TurnsAboutItsOwnUpAxisByTenDegreesPerAxisUnitPerFrame) {
    struct Case {
        float axis;
        float dt;
        float degrees;
    };
    // Expected degrees are -10 times the axis value: 1 gives -10 and -0.5 gives 5. The second case
    // triples the frame time and must give the same turn.
    const Case cases[] = {{1.0f, 1.0f / 60.0f, -10.0f},
                          {1.0f, 1.0f / 20.0f, -10.0f},  // not scaled by frame time
                          {-0.5f, 1.0f / 60.0f, 5.0f},
                          {0.0f, 1.0f / 60.0f, 0.0f}};
    for (const Case& c : cases) {
        json table = object("Table", json::array({component("RotationEffect")}));
        table["rotation"] = {20, 30, 0};  // tilted: the turn is about its own up axis
        TestWorld w(json{{"objects", {table}}});
        MouseX mouse;
        w.rt().setInputSource(&mouse);
        w.frames(1);
        Transform& t = w.find("/Table")->transform();
        // A copy, because t refers to the live transform that the next frame changes.
        const Quat before = t.rotation();
        mouse.value = c.axis;
        w.frames(1, c.dt);
        // Multiplying on the right applies the turn in the table's own frame. On the left it would
        // turn about the world's up axis, which differs here because the table is tilted.
        EXPECT_LT(angleBetween(t.rotation(), before * angleAxis(c.degrees, kUp)), 0.01f)
            << c.axis << " at " << c.dt;
        // The mouse is declared after the world and so destroyed first; clearing the source keeps
        // the runtime from holding a dangling pointer.
        w.rt().setInputSource(nullptr);
    }
}

TEST(BonusRoadController, ReturnsItsSceneValuesAndRequiresItsRoad) {
    json road = object(
        "Road", json::array({component("RoadPath", {{"anchors", {{0, 0, 0}, {0, 0, 10}}}})}));
    json entrance = object(
        "Entrance", json::array({component(
                        "BonusRoadController",
                        {{"BonusPath", "/Road"}, {"endGateObject", "/End"}, {"neededLevel", 3}})}));
    // Has no endGateObject yet loads, whereas the entrance is refused without one; its unset
    // neededLevel reads as 0.
    json end = object("End", json::array({component("BonusRoadController",
                                                    {{"BonusPath", "/Road"}, {"endGate", true}})}));
    TestWorld w(json{{"objects", {road, entrance, end}}});
    auto* in = w.get<BonusRoadController>("/Entrance");
    auto* out = w.get<BonusRoadController>("/End");
    EXPECT_EQ(in->ReturnNeedLevelValue(), 3);
    EXPECT_FALSE(in->EndGate());
    EXPECT_EQ(out->ReturnNeedLevelValue(), 0);
    EXPECT_TRUE(out->EndGate());

    // Loads the scene with the given object in place of the entrance and returns the load error. A
    // scene that loads gives an empty string, in which no field name is found, so the check fails.
    auto error = [&](json broken) {
        try {
            TestWorld bad(json{{"objects", {road, broken, end}}});
        } catch (const LoadError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Works on a copy, so the entrance is whole again for the second case and each scene lacks
    // just one field.
    json noRoad = entrance;
    noRoad["components"][0].erase("BonusPath");
    EXPECT_NE(error(noRoad).find("BonusPath"), std::string::npos);
    json noEndObject = entrance;
    noEndObject["components"][0].erase("endGateObject");
    EXPECT_NE(error(noEndObject).find("endGateObject"), std::string::npos);
}

TEST(Event, ReceivesTheAnimationEventsOfItsObject) {
    json controller = json::parse(R"({"layers": [{"states": [{"name": "Loop", "clip":
        {"length": 0.5, "loop": true, "events": [{"time": 0.25, "call": "FireAnimationEvent"}]}}]}]})");
    json markers =
        object("Markers",
               json::array({component("Animator", {{"controller", controller}}), component("Event"),
                            component("MoveObject"), component("ColletableController"),
                            component("ChestController", {{"soundObj", "/Markers"}})}));
    TestWorld w(json{{"objects", {markers}}});
    LogCapture log(w.rt().log());
    // At 60 frames a second this is two seconds, or four loops of the half-second clip, so the
    // event comes due about four times.
    w.frames(120);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Calls the receiver directly by name as well, so the test does not rest on the quiet log
    // alone.
    EXPECT_TRUE(w.rt().invoke("/Markers", "Event", "FireAnimationEvent", {}));
}

}  // namespace
}  // namespace sawline
