/*
 * Checks where UI authored in reference pixels ends up on screens of other sizes and shapes. Each
 * test loads a scene into SceneFixture, changes the screen, a transform or the data, and measures
 * the result in screen pixels with screenRect or screenCorners. A new screen size set through the
 * input takes effect in a frame, so the tests run one before they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

// Compares with a tolerance, since scaling and rotation leave small float errors.
void expectVec2(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A money counter on a panel, authored for the 720 x 1280 reference screen.
json hud() {
    // Offsets add up from the canvas centre: Top is 500 up and Money another 40, so 540 up and 200
    // left. The pivot {0, 1} is the top-left corner, so that corner is what lands there, at (160,
    // 1180) on the reference screen.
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
    // Expected corners are written as the screen centre plus the scaled offset. At 1440 x 2560 the
    // scale is 2, so 200 left becomes 400 and 540 up becomes 1080.
    const Case cases[] = {
        {{720, 1280}, {360 - 200, 640 + 540}, {200, 60}},
        {{1440, 2560}, {720 - 400, 1280 + 1080}, {400, 120}},
        // A wider screen keeps the height fit; the canvas is wider in reference pixels.
        {{1080, 1280}, {540 - 200, 640 + 540}, {200, 60}},
        // A taller one (a 9:21 phone) keeps the width fit; the canvas is taller.
        {{720, 1680}, {360 - 200, 840 + 540}, {200, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.y);
        SceneFixture f({}, c.screen);
        f.load(hud());
        Canvas& canvas = f.get<Canvas>("/UI");
        // The smaller of the two ratios wins, so the whole reference area fits. For 1080 x 1280
        // they are 1.5 in width and 1 in height, giving 1.
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), std::min(c.screen.y / 1280.0f, c.screen.x / 720.0f));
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
    // The scale is now 2, so Top sits 2 * 500 above the new centre (720, 1280).
    expectVec2(Vec2(f.object("/UI/Top").transform().position()), {720, 1280 + 1000});
}

TEST(Canvas, AWorldPositionIsAScreenPoint) {
    SceneFixture f({}, {1440, 2560});
    f.load(hud());
    Object& money = f.object("/UI/Top/Money");
    // World units are screen pixels even though the canvas scales by 2 here: the point is taken as
    // given, while the size still doubles.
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
    // Corner 0 is the bottom left, 1 the top left and 2 the top right, named as before the turn.
    // The bottom left was 60 below the pivot and turns to 60 right of it. The top right was 200 to
    // the right and turns to 200 above.
    auto corners = screenCorners(money);
    expectVec2(corners[1], {300, 300});
    expectVec2(corners[0], {360, 300});
    expectVec2(corners[2], {300, 500});
    ScreenRect r = screenRect(money);
    expectVec2(r.min, {300, 300});
    expectVec2(r.max, {360, 500});
}

// Anchored elements keep to their edge of the screen on any shape of screen; a stretched one
// covers it; a move made meanwhile is kept.
TEST(UiAnchor, HoldsElementsToTheScreensEdgesAndStretchesPanels) {
    // With an anchor, the position is an offset from that point of the screen, where {0, 1} is the
    // top-left corner and {0.5, 0} the middle of the bottom edge.
    json ui = {{"name", "UI"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "TopLeft"},
                  {"position", {100, -50, 0}},
                  {"components",
                   {{{"type", "RectTransform"}, {"size", {120, 40}}},
                    {{"type", "UiAnchor"}, {"anchor", {0, 1}}}}}},
                 {{"name", "Bottom"},
                  {"position", {0, 60, 0}},
                  {"components",
                   {{{"type", "RectTransform"}, {"size", {200, 80}}},
                    {{"type", "UiAnchor"}, {"anchor", {0.5, 0}}}}}},
                 {{"name", "Backdrop"},
                  {"components",
                   {{{"type", "RectTransform"}, {"size", {10, 10}}},
                    {{"type", "UiAnchor"}, {"stretch", true}}}}}}}};
    SceneFixture f;
    f.load(json::array({ui}));
    auto centre = [&](const char* path) { return screenRect(f.object(path)).center(); };
    // The last size repeats the first, so an error that built up from one refit to the next would
    // show.
    for (Vec2 screen : {Vec2(720, 1280), Vec2(720, 1680), Vec2(1440, 2560), Vec2(720, 1280)}) {
        SCOPED_TRACE(screen.y);
        f.rt().input().setScreenSize(screen);
        f.frames(1);
        float s = std::min(screen.x / 720.0f, screen.y / 1280.0f);
        // At 1440 x 2560 the scale is 2, which puts the centre at (200, 2460).
        expectVec2(centre("/UI/TopLeft"), {100 * s, screen.y - 50 * s});
        expectVec2(centre("/UI/Bottom"), {screen.x / 2, 60 * s});
        // Stretching overrides the authored size of 10 x 10.
        ScreenRect back = screenRect(f.object("/UI/Backdrop"));
        expectVec2(back.min, {0, 0});
        expectVec2(back.max, screen);
    }
    f.object("/UI/Bottom").transform().translate({30, 0, 0});  // a tween's move
    f.rt().input().setScreenSize({720, 1680});
    f.frames(1);
    // The move of 30 is carried over to the new screen. Placing the element afresh from its
    // authored position would give 360.
    expectVec2(centre("/UI/Bottom"), {360 + 30, 60});
    json bad = json::array({ui});
    // Component 1 of the first child is TopLeft's UiAnchor. An anchor part of 2 lies beyond the
    // screen's edge at 1.
    bad[0]["children"][0]["components"][1]["anchor"] = {0, 2};
    EXPECT_NE(f.loadError(bad).find("anchor"), std::string::npos);
}

TEST(Canvas, BadDataIsRejected) {
    SceneFixture f;
    json data = hud();
    data[0]["components"][0]["referenceResolution"] = {720, 0};
    EXPECT_NE(f.loadError(data).find("referenceResolution"), std::string::npos);
    // Starts again from good data, so that the size is the only thing wrong.
    data = hud();
    data[0]["children"][0]["children"][0]["components"][0]["size"] = {-1, 5};
    EXPECT_NE(f.loadError(data).find("size"), std::string::npos);
}

}  // namespace
}  // namespace sawline
