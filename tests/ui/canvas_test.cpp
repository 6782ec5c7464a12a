#include <gtest/gtest.h>

#include "platform/ui.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

void expectVec2(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A money counter on a panel, authored for the 720 x 1280 reference screen.
json hud() {
    return json::array(
        {{{"name", "UI"},
          {"components", {{{"type", "Canvas"}}}},
          {"children",
           {{{"name", "Top"},
             {"position", {0, 500, 0}},
             {"children",
              {{{"name", "Money"},
                {"position", {-200, 40, 0}},
                {"components",
                 {{{"type", "RectTransform"}, {"size", {200, 60}}, {"pivot", {0, 1}}},
                  {{"type", "Text"}, {"text", "0"}}}}}}}}}}}});
}

TEST(Canvas, ReferencePixelsScaleToTheScreen) {
    struct Case {
        Vec2 screen;
        Vec2 moneyTopLeft;
        Vec2 moneySize;
    };
    const Case cases[] = {
        {{720, 1280}, {360 - 200, 640 + 540}, {200, 60}},
        {{1440, 2560}, {720 - 400, 1280 + 1080}, {400, 120}},
        // A wider screen keeps the height fit; the canvas is wider in reference pixels.
        {{1080, 1280}, {540 - 200, 640 + 540}, {200, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        SceneFixture f({}, c.screen);
        f.load(hud());
        Canvas& canvas = f.get<Canvas>("/UI");
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.screen.y / 1280.0f);
        expectVec2(screenRect(f.object("/UI")).min, {0, 0});
        expectVec2(screenRect(f.object("/UI")).max, c.screen);

        ScreenRect money = screenRect(f.object("/UI/Top/Money"));
        expectVec2({money.min.x, money.max.y}, c.moneyTopLeft);
        expectVec2(money.size(), c.moneySize);
    }
}

TEST(Canvas, RefitsWhenTheScreenChanges) {
    SceneFixture f;
    f.load(hud());
    f.rt().input().setScreenSize({1440, 2560});
    f.frames(1);
    expectVec2(Vec2(f.object("/UI/Top").transform().position()), {720, 1280 + 1000});
}

TEST(Canvas, AWorldPositionIsAScreenPoint) {
    SceneFixture f({}, {1440, 2560});
    f.load(hud());
    Object& money = f.object("/UI/Top/Money");
    money.transform().setPosition({100, 2000, 0});
    ScreenRect r = screenRect(money);
    expectVec2({r.min.x, r.max.y}, {100, 2000});
    expectVec2(r.size(), {400, 120});
}

TEST(Canvas, RotatedElementsBoundTheirCorners) {
    SceneFixture f;
    f.load(hud());
    Object& money = f.object("/UI/Top/Money");
    money.transform().setPosition({300, 300, 0});
    // A quarter turn anticlockwise about the pivot, the top-left corner: the 200 x 60 bar now
    // stands 60 wide and 200 tall, rising from the pivot.
    money.transform().setLocalEulerAngles({0, 0, 90});
    auto corners = screenCorners(money);
    expectVec2(corners[1], {300, 300});
    expectVec2(corners[0], {360, 300});
    expectVec2(corners[2], {300, 500});
    ScreenRect r = screenRect(money);
    expectVec2(r.min, {300, 300});
    expectVec2(r.max, {360, 500});
}

TEST(Canvas, BadDataIsRejected) {
    SceneFixture f;
    json data = hud();
    data[0]["components"][0]["referenceResolution"] = {720, 0};
    EXPECT_NE(f.loadError(data).find("referenceResolution"), std::string::npos);
    data = hud();
    data[0]["children"][0]["children"][0]["components"][0]["size"] = {-1, 5};
    EXPECT_NE(f.loadError(data).find("size"), std::string::npos);
}

}  // namespace
}  // namespace sawline
