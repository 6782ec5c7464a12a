/*
 * Checks that a slider keeps its value within its bounds and its fill image in step with the
 * value, whether changes come from setters, invoked operations or loaded data. progressBar builds
 * the scene, with the slider on Bar and the image on its child Fill. Tests change the slider and
 * then read the image's fill amount, which should equal the normalized value straight away,
 * without a frame being run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "platform/ui.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

// A progress bar: a slider driving the fill image beside it.
json progressBar(json slider) {
    // An argument of {} arrives as a null value, which this first write by key turns into an
    // object.
    slider["type"] = "Slider";
    // A reference given by the caller is kept, so that a test can supply a wrong one.
    if (!slider.contains("fillImage")) slider["fillImage"] = "/UI/Bar/Fill#Image";
    return json::array(
        {{{"name", "UI"},
          {"components", {{{"type", "Canvas"}}}},
          {"children",
           {{{"name", "Bar"},
             {"components", {slider}},
             {"children",
              {{{"name", "Fill"},
                {"components", {{{"type", "Image"}, {"fillMethod", "horizontal"}}}}}}}}}}}});
}

class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override { f.load(progressBar({})); }
    Slider& slider() { return f.get<Slider>("/UI/Bar"); }
    float fill() { return f.get<Image>("/UI/Bar/Fill").fillAmount(); }

    SceneFixture f;
};

TEST_F(SliderTest, ValuesOutsideTheRangeClampAndTheFillFollows) {
    struct Case {
        const char* what;
        float min, max, set;
        float value, normalized;
    };
    // Normalized is (value - min) / (max - min): (12.5 - 10) / 10 and (-3.5 + 4) / 2 both give
    // 0.25. An empty range would divide by zero, and 0 is expected instead.
    const Case cases[] = {
        {"below the minimum", 0.0f, 1.0f, -1.0f, 0.0f, 0.0f},
        {"above the maximum", 0.0f, 1.0f, 7.0f, 1.0f, 1.0f},
        {"inside", 10.0f, 20.0f, 12.5f, 12.5f, 0.25f},
        {"negative range", -4.0f, -2.0f, -3.5f, -3.5f, 0.25f},
        {"empty range", 5.0f, 5.0f, 9.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slider is not reloaded between cases, so the other bound is still that of the case
        // before. Going from 0..1 to 10..20, the minimum stands above the maximum for a moment,
        // which the setters must bear.
        slider().setMinValue(c.min);
        slider().setMaxValue(c.max);
        slider().setMinValue(c.min);
        slider().setValue(c.set);
        EXPECT_FLOAT_EQ(slider().value(), c.value);
        EXPECT_FLOAT_EQ(slider().normalizedValue(), c.normalized);
        EXPECT_FLOAT_EQ(fill(), c.normalized);
    }
}

TEST_F(SliderTest, MovingTheBoundsDragsTheValueAndRefillsAtOnce) {
    slider().setMaxValue(100.0f);
    slider().setValue(80.0f);
    EXPECT_FLOAT_EQ(fill(), 0.8f);

    slider().setMinValue(60.0f);  // value stays, fill shrinks
    EXPECT_FLOAT_EQ(slider().value(), 80.0f);
    // (80 - 60) / (100 - 60) is 0.5.
    EXPECT_FLOAT_EQ(fill(), 0.5f);

    slider().setMaxValue(70.0f);  // below the value
    EXPECT_FLOAT_EQ(slider().value(), 70.0f);
    EXPECT_FLOAT_EQ(fill(), 1.0f);

    // A bound past the other leaves it where it is: the range is empty, the value at the
    // minimum, until the bounds are in order again.
    slider().setMaxValue(30.0f);
    EXPECT_FLOAT_EQ(slider().minValue(), 60.0f);
    EXPECT_FLOAT_EQ(slider().maxValue(), 30.0f);
    EXPECT_FLOAT_EQ(slider().value(), 60.0f);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    // The value was pulled to 60 and stays there. The earlier 80 is not remembered.
    slider().setMaxValue(100.0f);
    EXPECT_FLOAT_EQ(slider().value(), 60.0f);
    EXPECT_FLOAT_EQ(fill(), 0.0f);

    slider().setMinValue(120.0f);
    EXPECT_FLOAT_EQ(slider().maxValue(), 100.0f);
    EXPECT_FLOAT_EQ(slider().value(), 120.0f);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    // While the bounds are crossed, any value set ends at the minimum.
    slider().setValue(50.0f);
    EXPECT_FLOAT_EQ(slider().value(), 120.0f);
}

TEST_F(SliderTest, WholeNumbersRoundHalfAwayFromZero) {
    slider().setMinValue(-10.0f);
    slider().setMaxValue(10.0f);
    slider().setWholeNumbers(true);
    // Pairs of the value set and the value expected. Rounding halves upwards would turn -2.5 into
    // -2, and 12 also shows that the bounds still hold.
    const float cases[][2] = {
        {2.5f, 3.0f}, {2.4f, 2.0f}, {-2.5f, -3.0f}, {9.7f, 10.0f}, {12.0f, 10.0f}};
    for (const auto& c : cases) {
        slider().setValue(c[0]);
        EXPECT_FLOAT_EQ(slider().value(), c[1]) << "set " << c[0];
    }
    slider().setWholeNumbers(false);
    slider().setValue(2.5f);
    EXPECT_FLOAT_EQ(slider().value(), 2.5f);
}

TEST_F(SliderTest, NotANumberIsIgnoredWithOneLogLine) {
    slider().setValue(0.25f);
    LogCapture capture(f.rt().log());
    slider().setValue(std::nanf(""));
    // Each refused call logs its own line, hence two in all, and leaves value, bound and fill as
    // they were.
    slider().setMaxValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider().value(), 0.25f);
    EXPECT_FLOAT_EQ(slider().maxValue(), 1.0f);
    EXPECT_FLOAT_EQ(fill(), 0.25f);
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(SliderTest, BoundOperationsReachTheSlider) {
    const float max = 4.0f;
    const float value = 3.0f;
    // Arguments are passed as a pointer and a count, so they need named variables. The maximum has
    // to be raised first, or 3 would be clamped to the default maximum of 1.
    ASSERT_TRUE(f.rt().invoke("/UI/Bar", "Slider", "setMaxValue", {&max, 1}));
    ASSERT_TRUE(f.rt().invoke("/UI/Bar", "Slider", "setValue", {&value, 1}));
    EXPECT_FLOAT_EQ(fill(), 0.75f);
}

TEST(SliderLoad, ValuesAreClampedAndTheFillSetAsTheSceneLoads) {
    struct Case {
        json slider;
        float value, fill;
    };
    // In the second case 3.4 rounds to 3, and (3 - 2) / (6 - 2) fills 0.25. The third leaves out
    // the minimum, which counts as 0, so 6 / 8 fills 0.75.
    const Case cases[] = {
        {{{"minValue", 2}, {"maxValue", 6}, {"value", -9}}, 2.0f, 0.0f},
        {{{"minValue", 2}, {"maxValue", 6}, {"value", 3.4}, {"wholeNumbers", true}}, 3.0f, 0.25f},
        {{{"maxValue", 8}, {"value", 6}}, 6.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider.dump());
        SceneFixture f;
        json objects = progressBar(c.slider);
        // With the bar inactive, the right value and fill must come from loading itself, not from
        // code run on activation.
        objects[0]["children"][0]["active"] = false;  // not even created yet
        f.load(objects);
        EXPECT_FLOAT_EQ(f.get<Slider>("/UI/Bar").value(), c.value);
        EXPECT_FLOAT_EQ(f.get<Image>("/UI/Bar/Fill").fillAmount(), c.fill);
    }
}

TEST(SliderLoad, AnInstanceDrivesItsOwnFill) {
    SceneFixture f;
    f.load(progressBar({{"value", 0.5}}));
    Object& original = f.object("/UI/Bar");
    Object* copy = f.scene().instantiate(original, &f.object("/UI"));
    // A name of its own for the copy, so that /UI/Bar can only mean the original.
    copy->setName("Bar2");
    copy->get<Slider>()->setValue(1.0f);
    // The copied slider's image reference must lead to the copy's own child. Had it still led to
    // the original's Fill, that one would now read 1 and not 0.5.
    EXPECT_FLOAT_EQ(copy->findChild("Fill")->get<Image>()->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(f.get<Image>("/UI/Bar/Fill").fillAmount(), 0.5f);
}

TEST(SliderLoad, BadDataIsRejectedWithItsLocation) {
    SceneFixture f;
    // Crossed bounds are an error in data, although the setters accept them.
    std::string error = f.loadError(progressBar({{"minValue", 3}, {"maxValue", 1}}));
    EXPECT_NE(error.find("maxValue"), std::string::npos) << error;
    EXPECT_NE(error.find("below minValue"), std::string::npos) << error;

    // The reference leads to a real component, but a Canvas and not an Image.
    json notAnImage = progressBar({{"fillImage", "/UI#Canvas"}});
    error = f.loadError(notAnImage);
    EXPECT_NE(error.find("fillImage"), std::string::npos) << error;
}

}  // namespace
}  // namespace sawline
