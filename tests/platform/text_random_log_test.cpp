// Number texts, the seeded random source and the diagnostic log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace sawline {
namespace {

// Compares with the plain literal, so sign, digits and exponent must all match. Exponents carry a
// sign and at least two digits (1e15f gives "1E+15", 1.5e-7f gives "1.5E-07"), while 0.0001f is
// still written plainly.
TEST(NumberText, DefaultTextIsTheShortestThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {300.0f, "300"},    {2.5f, "2.5"},        {-7.0f, "-7"},       {0.1f, "0.1"},
        {0.0f, "0"},        {1234.5f, "1234.5"},  {0.0001f, "0.0001"}, {1e15f, "1E+15"},
        {-2e20f, "-2E+20"}, {1.5e-7f, "1.5E-07"}, {2e-6f, "2E-06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.text;
    Log log;
    LogCapture capture(log);
    // write joins its arguments into one line, and a float argument gets the same shortest text as
    // numberText.
    log.write("speed ", 2.5f);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"speed 2.5"});
}

// Regression: below 0.0001 the default text is in exponent form ("1E-05"); the switch used to
// happen only below 0.00001, printing "0.00001".
TEST(NumberText, MagnitudesBelowOneTenThousandthUseExponentForm) {
    EXPECT_EQ(numberText(1e-5f), "1E-05");
    EXPECT_EQ(numberText(5e-5f), "5E-05");
    EXPECT_EQ(numberText(-9.5e-5f), "-9.5E-05");
}

TEST(NumberText, FixedTextRoundsHalfAwayFromZero) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    };
    // 12.25 and 42.5 are exact in binary, so they are true ties: rounding half to even would give
    // "12.2" and "42" here. A carry may add a digit (999.999 gives "1000.0"), and a negative that
    // rounds to zero loses its sign.
    const Case cases[] = {
        {12.25f, 1, "12.3"}, {999.999f, 1, "1000.0"}, {3.0f, 1, "3.0"},   {-12.25f, 1, "-12.3"},
        {0.05f, 1, "0.1"},   {42.5f, 0, "43"},        {-42.5f, 0, "-43"}, {0.57f * 100.0f, 0, "57"},
        {0.4f, 0, "0"},      {99.5f, 0, "100"},       {1.005f, 1, "1.0"}, {-0.4f, 0, "0"},
        {9.96f, 1, "10.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    }
    EXPECT_EQ(intText(-15), "-15");
}

TEST(SeededRandom, SameSeedGivesTheSameDraws) {
    Random a(42);
    Random b(42);
    Random c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Two seeds may agree on single draws, so one difference in the hundred is enough.
        differs = differs || x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
    a.reseed(7);
    b.reseed(7);
    EXPECT_EQ(a.range(0.0f, 1.0f), b.range(0.0f, 1.0f));
}

TEST(SeededRandom, IntRangeIsHalfOpenAndFloatRangeClosed) {
    Random r(1);
    std::vector<int> hits(3, 0);
    for (int i = 0; i < 3000; ++i) {
        int v = r.range(0, 3);
        // ASSERT rather than EXPECT, because v indexes hits below and a value outside 0..2 would
        // write past the vector.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++hits[static_cast<std::size_t>(v)];
    }
    // An even spread gives about 1000 hits per value; 800 leaves wide room for chance.
    for (int h : hits)
        EXPECT_GT(h, 800);
    EXPECT_EQ(r.range(5, 5), 5);  // empty: the minimum
    EXPECT_EQ(r.range(5, 2), 5);
    // The upper bound is excluded, so a range of width one has a single possible result.
    EXPECT_EQ(r.range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(2.0f, -1.0f);  // either order
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

TEST(DiagnosticLog, CountsAndCapturesExactLines) {
    Log log;
    {
        // The capture ends with this block, so "after" is not captured, yet the log still counts
        // it: three lines plus one make 4.
        LogCapture capture(log);
        log.write("first");
        log.write("");
        log.write("third line");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first", "", "third line"}));
        EXPECT_EQ(capture.countOf("first"), 1u);
    }
    log.write("after");
    EXPECT_EQ(log.count(), 4u);
    // Resetting the count leaves the stored lines alone, which is why recent still returns them.
    log.resetCount();
    EXPECT_EQ(log.count(), 0u);
    EXPECT_EQ(log.recent(2), (std::vector<std::string>{"third line", "after"}));
}

TEST(DiagnosticLog, RingBufferKeepsTheMostRecentWholeLines) {
    Log log(256);
    for (int i = 0; i < 100; ++i)
        log.write("line " + std::to_string(i));
    std::vector<std::string> recent = log.recent(1000);
    // back() on an empty vector is undefined, so the test must stop here if nothing was kept.
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back(), "line 99");
    // Whole, consecutive lines, as many as fit.
    int first = 100 - static_cast<int>(recent.size());
    for (std::size_t i = 0; i < recent.size(); ++i)
        EXPECT_EQ(recent[i], "line " + std::to_string(first + static_cast<int>(i)));
    EXPECT_GE(recent.size(), 30u);
    EXPECT_EQ(log.recent(3), (std::vector<std::string>{"line 97", "line 98", "line 99"}));
    // The count includes lines the buffer has already dropped.
    EXPECT_EQ(log.count(), 100u);
}

}  // namespace
}  // namespace sawline
