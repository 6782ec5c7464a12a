// TweenPlayer: a tween written in scene data, started at onBegin.

#include "platform/tween_player.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scenedata.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

// Puts the player on "/A" as component 0 of object 0, which fixes the paths expected in the load
// errors below. "/B" stands at (0, 5, 0) as a second possible target. The arguments are taken by
// value, so the caller's JSON stays as it was.
json scene(json player, json objectFields = json::object()) {
    player["type"] = "TweenPlayer";
    json a = {{"name", "A"}, {"components", json::array({player})}};
    a.update(objectFields);
    return {{"objects", json::array({a, {{"name", "B"}, {"position", {0, 5, 0}}}})}};
}

// Any name not tested here reads localScale, so a further property needs its own branch.
Vec3 read(const Transform& t, const std::string& property) {
    if (property == "position") return t.position();
    if (property == "localPosition") return t.localPosition();
    if (property == "eulerAngles") return t.eulerAngles();
    if (property == "localEulerAngles") return t.localEulerAngles();
    return t.localScale();
}

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_LT(glm::distance(a, b), 1e-3f)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

// The object sits in a parent turned and moved, so world and local values differ.
TEST(TweenPlayer, EachPropertyStartsAtFromAndEndsAtTo) {
    for (std::string property :
         {"position", "localPosition", "eulerAngles", "localEulerAngles", "localScale"}) {
        // The delay covers the first 6 frames, so the check after frame 1 shows that `from` is
        // applied while the tween still waits. Delay and duration make 0.6 s, or 36 frames, well
        // inside the 61 that are run.
        json s = scene({{"property", property},
                        {"from", {10, 20, 30}},
                        {"to", {20, 40, 10}},
                        {"duration", 0.5},
                        {"delay", 0.1}});
        s["objects"][0]["name"] = "Child";
        // The right side is built first, from a copy of the object, and then replaces it. The
        // player thus ends up one level down, on "/Parent/Child".
        s["objects"][0] = {{"name", "Parent"},
                           {"position", {1, 2, 3}},
                           {"rotation", {0, 90, 0}},
                           {"children", json::array({s["objects"][0]})}};
        TestWorld world(s);
        const Transform& t = world.find("/Parent/Child")->transform();
        world.frames(1);
        expectNear(read(t, property), Vec3(10, 20, 30), property);
        world.frames(60);
        expectNear(read(t, property), Vec3(20, 40, 10), property);
    }
}

TEST(TweenPlayer, DelayEaseLoopsAndTarget) {
    // Waits 0.5 s at `from`, then two Yoyo cycles of 1 s, out and back, with the scene's ease.
    TestWorld world(scene({{"target", "/B"},
                           {"property", "localPosition"},
                           {"from", {0, 0, 0}},
                           {"to", {4, 0, 0}},
                           {"duration", 1.0},
                           {"delay", 0.5},
                           {"ease", "InOutSine"},
                           {"loops", 2},
                           {"loopType", "Yoyo"}}));
    const Transform& b = world.find("/B")->transform();
    world.frames(30);
    // B was placed at y = 5, so zero here means `from` was already written during the delay.
    EXPECT_EQ(b.localPosition(), Vec3(0.0f));
    world.frames(30);  // half of the first cycle: InOutSine is halfway there
    EXPECT_NEAR(b.localPosition().x, 2.0f, 1e-3f);
    world.frames(30);
    EXPECT_NEAR(b.localPosition().x, 4.0f, 1e-3f);
    // Frame 150 is 2.5 s: the delay plus both cycles. The second cycle runs back, so the tween
    // ends at `from`, not at `to`.
    world.frames(60);
    EXPECT_NEAR(b.localPosition().x, 0.0f, 1e-3f);
    EXPECT_FALSE(world.get<TweenPlayer>("/A")->tween().isActive());
    EXPECT_EQ(world.find("/A")->transform().localPosition(), Vec3(0.0f));  // not its own object
}

TEST(TweenPlayer, EndlessLoopsKeepPulsingAndRestartJumpsBack) {
    TestWorld world(scene({{"property", "localScale"},
                           {"from", {1, 1, 1}},
                           {"to", {2, 2, 2}},
                           {"duration", 0.25},
                           {"ease", "Linear"},
                           {"loops", -1}}));
    const Transform& a = world.find("/A")->transform();
    // A cycle is 0.25 s, or 15 frames, so 600 frames are exactly 40 cycles. The next frame is 1/15
    // of the way from 1 to 2.
    world.frames(600);
    EXPECT_TRUE(world.get<TweenPlayer>("/A")->tween().isActive());
    world.frames(1);  // a new cycle starts again from `from`
    EXPECT_NEAR(a.localScale().x, 1.0f + 1.0f / 15.0f, 1e-3f);
}

TEST(TweenPlayer, BadFieldsAreLoadErrors) {
    struct Case {
        json fields;
        std::string message;
    };
    // The message is searched for as a part of the error text. Where a case gives only the path,
    // the wording after it is left open.
    const Case cases[] = {
        {{{"duration", -1}}, "/objects/0/components/0/duration: must be at least 0"},
        {{{"delay", -0.5}}, "/objects/0/components/0/delay: must be at least 0"},
        {{{"loops", -2}}, "/objects/0/components/0/loops"},
        {{{"property", "colour"}}, "/objects/0/components/0/property"},
        {{{"ease", "Wobbly"}}, "/objects/0/components/0/ease"},
    };
    for (const Case& c : cases) {
        try {
            // The load happens in the constructor, so a bad field throws here and the next line is
            // reached only if the scene was accepted. An exception of another type is not caught
            // and fails the test.
            TestWorld world(scene(c.fields));
            ADD_FAILURE() << "loaded " << c.fields.dump();
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sawline
