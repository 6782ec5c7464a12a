/*
 * Checks amountLabel, which turns an amount into a text and a font size that shrinks as the amount
 * grows, and gives no label from a million up.
 */
#include "shooting/amount_format.h"

#include <gtest/gtest.h>

namespace sawline {
namespace {

struct AmountCase {
    float value;
    const char* text;
    int fontSize;
};

TEST(AmountFormat, BoundariesOfEachRange) {
    // Below 10000 the thousands are cut, so 9999 gives 9,99K; above it they are rounded, so 12350
    // gives 12.4K.
    const AmountCase cases[] = {
        {0.0f, "0", 45},         {300.0f, "300", 45},     {999.0f, "999", 45},
        {-50.0f, "-50", 45},     {1000.0f, "1,00K", 40},  {1200.0f, "1,20K", 40},
        {2700.0f, "2,70K", 40},  {9999.0f, "9,99K", 40},  {10000.0f, "10.0K", 35},
        {12345.0f, "12.3K", 35}, {12350.0f, "12.4K", 35}, {999999.0f, "1000.0K", 35},
    };
    for (const auto& c : cases) {
        auto label = amountLabel(c.value);
        ASSERT_TRUE(label.has_value()) << c.value;
        EXPECT_EQ(label->text, c.text) << c.value;
        EXPECT_EQ(label->fontSize, c.fontSize) << c.value;
    }
}

TEST(AmountFormat, AMillionOrMoreLeavesTheLabelAsItWas) {
    EXPECT_FALSE(amountLabel(1000000.0f).has_value());
    EXPECT_FALSE(amountLabel(5e7f).has_value());
}

}  // namespace
}  // namespace sawline
