// The portable float texts (what the web build uses, whose standard library lacks
// floating-point to_chars) against the standard library's, byte for byte, over many values.

#include "platform/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/bit_cast.h"

namespace sawline {
namespace {

// Gives the reference text. The form number picks shortest, fixed, scientific or 60 decimals of
// the widened double, and must mean the same in portableText and in kForms. The buffer has room
// for the longest case: a sign, 39 digits, the point and 60 decimals make 101 characters.
std::string standard(float v, int form) {
    char buf[128];
    std::to_chars_result r =
        form == 0   ? std::to_chars(buf, buf + sizeof buf, v)
        : form == 1 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
        : form == 2 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                    : std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                    std::chars_format::fixed, 60);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, r.ptr);
}

std::string portableText(float v, int form) {
    char buf[128];
    char* end =
        form == 0   ? portable::floatChars(buf, buf + sizeof buf, v)
        : form == 1 ? portable::floatChars(buf, buf + sizeof buf, v, std::chars_format::fixed)
        : form == 2 ? portable::floatChars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                    : portable::fixedChars(buf, buf + sizeof buf, static_cast<double>(v), 60);
    // A null end means that the text did not fit. The marker matches no number text, so such a
    // case is reported as a mismatch.
    return end ? std::string(buf, end) : "(too small)";
}

// Every form of `v` the game prints, and the double read back from the shortest text.
void expectSame(float v, int& failures) {
    static const char* const kForms[] = {"shortest", "fixed", "scientific", "fixed 60"};
    for (int form = 0; form < 4; ++form) {
        std::string want = standard(v, form);
        std::string got = portableText(v, form);
        // The count goes up for every mismatch, but only the first ten are printed. The eleventh
        // sets it to 11 silently, and the final check of the count still fails the test.
        if (want != got && ++failures <= 10)
            ADD_FAILURE() << kForms[form] << " of " << std::hexfloat << v << ": standard " << want
                          << ", portable " << got;
    }
    // Infinities and NaN are compared as text only and are not read back.
    if (!std::isfinite(v)) return;
    std::string text = standard(v, 0);
    // The two start values differ, so a parser that reports success without storing a result does
    // not pass as equal.
    double want = 0.0, got = 1.0;
    std::from_chars(text.data(), text.data() + text.size(), want);
    // A failed ASSERT leaves only this function, so the caller's loop goes on with the next value.
    ASSERT_TRUE(portable::parseDouble(text.data(), text.data() + text.size(), got)) << text;
    // Bits are compared because == would take -0.0 and 0.0 for the same value.
    if (bit_cast<std::uint64_t>(want) != bit_cast<std::uint64_t>(got) && ++failures <= 10)
        ADD_FAILURE() << "reading " << text << ": standard " << want << ", portable " << got;
}

float fromBits(std::uint32_t bits) {
    return bit_cast<float>(bits);
}

TEST(FloatChars, PortableTextsMatchTheStandardLibrary) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal rounds to 16777216.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 1e14f,
                                 1e15f,
                                 1e-4f,
                                 16777216.0f,
                                 16777217.0f};
    // A stride through every finite bit pattern, both signs.
    for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 65521) {
        // The loop ends below 0x7f800000, the pattern of infinity, and covers positive values
        // only; the negation supplies the other sign. The odd step also varies the low mantissa
        // bits, which a step of 65536 would leave unchanged. It gives 32648 values for each sign.
        values.push_back(fromBits(static_cast<std::uint32_t>(bits)));
        values.push_back(-fromBits(static_cast<std::uint32_t>(bits)));
    }
    // Powers of two and their neighbours: below a power of two the float's rounding interval is
    // lopsided, where a shortest text is easiest to get wrong.
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
        for (int step = -4; step <= 4; ++step) {
            // An exponent field with an empty mantissa is a power of two: 127 << 23 is 1.0, and
            // step -1 gives the largest float below it. The sum is signed and 64 bits wide, so
            // exponent 0 with step -4 comes out negative and is dropped by the check below instead
            // of wrapping round.
            std::int64_t bits = (std::int64_t{exponent} << 23) + step;
            if (bits > 0 && bits < 0x7f800000)
                values.push_back(fromBits(static_cast<std::uint32_t>(bits)));
        }
    // Runs of consecutive floats where game values live: prices, rates, distances, fractions.
    for (float start : {0.1f, 0.35f, 1.0f, 2.5f, 99.9f, 1000.0f, 12345.0f, 8388600.0f}) {
        // For positive floats, adding 1 to the bits gives the next larger float. From 8388600 the
        // first 16 steps are 0.5 each up to 8388608, and after that each step is 1.
        std::uint32_t bits = bit_cast<std::uint32_t>(start);
        for (std::uint32_t i = 0; i < 2000; ++i)
            values.push_back(fromBits(bits + i));
    }
    // Every whole number and tenth a label shows.
    for (int i = 0; i <= 20000; ++i) {
        values.push_back(static_cast<float>(i));
        values.push_back(static_cast<float>(i) / 10.0f);
    }

    int failures = 0;
    for (float v : values)
        expectSame(v, failures);
    EXPECT_EQ(failures, 0) << "of " << values.size() << " values";
}

TEST(FloatChars, BuffersThatAreTooSmallGiveNoText) {
    char buf[4];
    // The text needs five characters and the buffer has four. The next two cases, "1.25e-01" and
    // "1.000", do not fit either, while "2.5" further down does.
    EXPECT_EQ(portable::floatChars(buf, buf + sizeof buf, 12345.0f), nullptr);
    EXPECT_EQ(portable::floatChars(buf, buf + sizeof buf, 0.125f, std::chars_format::scientific),
              nullptr);
    EXPECT_EQ(portable::fixedChars(buf, buf + sizeof buf, 1.0, 3), nullptr);
    char* end = portable::floatChars(buf, buf + sizeof buf, 2.5f);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(buf, end), "2.5");
}

TEST(FloatChars, ParseTakesOnlyAWholeNumberText) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The refused texts are an empty one, a leading plus or space, trailing characters, a hex
    // prefix and a number beyond the range of double.
    const Case cases[] = {
        {"0.1", true, 0.1},  {"-2.5e+03", true, -2500.0}, {"1e-05", true, 1e-05},
        {"", false, 0.0},    {"+1", false, 0.0},          {" 1", false, 0.0},
        {"1x", false, 0.0},  {"0x10", false, 0.0},        {"1e999", false, 0.0},
        {"12 ", false, 0.0},
    };
    for (const Case& c : cases) {
        // No case has the value -7, so finding it afterwards proves that a refused text wrote
        // nothing to the output.
        double v = -7.0;
        bool ok = portable::parseDouble(c.text, c.text + std::strlen(c.text), v);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : -7.0) << '"' << c.text << "\" leaves the value alone";
    }
}

}  // namespace
}  // namespace sawline
