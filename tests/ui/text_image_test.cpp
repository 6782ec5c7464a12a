/*
 * Checks how text and image components load their fields, guard against bad values and avoid
 * needless work. labelScene builds a canvas with a Text on Level and an Image on Bar, which the
 * tests then read or change by path. Out-of-range values are treated in two ways: data holding
 * them is refused with an error naming the field, while the setters correct or ignore them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

// The text's type is filled in here, but a caller who passes an image must give its type as well.
json labelScene(json text, json image = {{"type", "Image"}}) {
    text["type"] = "Text";
    return json::array({{{"name", "UI"},
                         {"components", {{{"type", "Canvas"}}}},
                         {"children",
                          {{{"name", "Level"}, {"components", {std::move(text)}}},
                           {{"name", "Bar"}, {"components", {std::move(image)}}}}}}});
}

TEST(Text, LoadsUtf8TextAndItsStyle) {
    SceneFixture f;
    f.load(labelScene(
        {{"text", "关卡 1"}, {"fontSize", 45}, {"alignment", "upperRight"}, {"color", {1, 0, 0}}}));
    const Text& t = f.get<Text>("/UI/Level");
    // The expected text is spelled as bytes: two characters of three bytes each, then a space and
    // a digit.
    EXPECT_EQ(t.text(), "\xE5\x85\xB3\xE5\x8D\xA1 1");
    EXPECT_EQ(t.fontSize(), 45);
    EXPECT_EQ(t.alignment, TextAlignment::upperRight);
    // The data gives three colour parts, and alpha becomes 1.
    EXPECT_EQ(t.color, Vec4(1, 0, 0, 1));
    // Anchors run from 0 at the left and bottom to 1 at the right and top.
    EXPECT_EQ(alignmentAnchor(t.alignment), Vec2(1, 1));
    EXPECT_EQ(alignmentAnchor(TextAlignment::lowerLeft), Vec2(0, 0));
    EXPECT_EQ(alignmentAnchor(TextAlignment::middleCenter), Vec2(0.5f, 0.5f));
}

TEST(Text, SettingAnUnchangedValueCostsNothing) {
    SceneFixture f;
    f.load(labelScene({{"text", "0"}}));
    Text& t = f.get<Text>("/UI/Level");
    t.setText("Money: 1234567890123");
    // Comparing this address later shows whether the text was moved to a new buffer. The first
    // string is the longest in the test, so the later ones all fit where it was.
    const char* storage = t.text().data();
    std::uint64_t revision = t.revision();
    for (int i = 0; i < 100; ++i)
        t.setText("Money: 1234567890123");
    EXPECT_EQ(t.revision(), revision);
    t.setText("Money: 9");  // shorter: the storage is reused
    EXPECT_EQ(t.text().data(), storage);
    EXPECT_EQ(t.revision(), revision + 1);

    t.setInt(1200);
    t.setInt(1200);
    EXPECT_EQ(t.text(), intText(1200));
    // Two calls but one change: the second 1200 equals the current text, so the count rises only
    // from 1 to 2.
    EXPECT_EQ(t.revision(), revision + 2);
    for (float v : {2.5f, -300.0f, 1e15f}) {
        t.setNumber(v);
        EXPECT_EQ(t.text(), numberText(v));
    }
    t.setFontSize(t.fontSize());
    // Three different numbers add 3 to the earlier 2, and setting the same font size adds nothing.
    EXPECT_EQ(t.revision(), revision + 5);
    t.setFontSize(60);
    EXPECT_EQ(t.revision(), revision + 6);
    EXPECT_EQ(t.text().data(), storage);
}

TEST(Text, AFontSizeBelowOneIsRaisedWithALogLine) {
    SceneFixture f;
    f.load(labelScene({{"fontSize", 30}}));
    LogCapture capture(f.rt().log());
    // Code may pass 0 and gets 1 with a log line, whereas a font size of 0 in data fails the load.
    f.get<Text>("/UI/Level").setFontSize(0);
    EXPECT_EQ(f.get<Text>("/UI/Level").fontSize(), 1);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    SceneFixture f;
    // Origin 3 is valid for radial360, while vertical already refuses 2.
    f.load(labelScene({}, {{"type", "Image"},
                           {"fillMethod", "radial360"},
                           {"fillOrigin", 3},
                           {"fillAmount", 0.4},
                           {"sprite", "coin"},
                           {"enabled", false}}));
    Image& image = f.get<Image>("/UI/Bar");
    EXPECT_FALSE(image.isActiveAndEnabled());  // hidden
    EXPECT_EQ(image.sprite, "coin");
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.4f);
    const float cases[][2] = {{-0.5f, 0.0f}, {1.5f, 1.0f}, {0.75f, 0.75f}};
    for (const auto& c : cases) {
        image.setFillAmount(c[0]);
        EXPECT_FLOAT_EQ(image.fillAmount(), c[1]);
    }
    // Started after the clamping cases, so the one line counted belongs to the NaN call, which
    // leaves the last amount of 0.75 in place.
    LogCapture capture(f.rt().log());
    image.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.75f);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(TextAndImage, BadDataIsRejectedWithTheField) {
    struct Case {
        const char* what;
        json text;
        json image;
        std::string field;
    };
    // Each case spoils one field and leaves the rest valid. A fill amount of 1.5 is refused here,
    // although setFillAmount would clamp it to 1.
    const Case cases[] = {
        {"font size", {{"fontSize", 0}}, {{"type", "Image"}}, "fontSize"},
        {"alignment", {{"alignment", "center"}}, {{"type", "Image"}}, "alignment"},
        {"fill amount", json::object(), {{"type", "Image"}, {"fillAmount", 1.5}}, "fillAmount"},
        {"fill origin",
         json::object(),
         {{"type", "Image"}, {"fillMethod", "vertical"}, {"fillOrigin", 2}},
         "fillOrigin"},
        {"fill method",
         json::object(),
         {{"type", "Image"}, {"fillMethod", "radial90"}},
         "fillMethod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        std::string error = f.loadError(labelScene(c.text, c.image));
        // This also catches a scene that loads by mistake: the error is then empty, and the field
        // name cannot be found in it.
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
