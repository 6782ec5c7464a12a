#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/float_chars.h"

namespace sawline {

namespace {

std::size_t put(char* out, std::size_t cap, std::string_view s) {
    std::size_t n = std::min(cap, s.size());
    std::memcpy(out, s.data(), n);
    return n;
}

// Rounds a plain decimal text (digits, optional '.') half away from zero to `decimals`.
std::string roundDecimal(std::string digits, int decimals) {
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    std::size_t dot = digits.find('.');
    if (dot == std::string::npos) {
        dot = digits.size();
        digits += '.';
    }
    std::size_t want = dot + 1 + static_cast<std::size_t>(decimals);
    while (digits.size() < want + 1)
        digits += '0';
    bool roundUp = digits[want] >= '5';
    digits.resize(want);
    if (roundUp) {
        // Carry from the last kept digit leftward.
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[static_cast<std::size_t>(i)] == '.') {
                --i;
                continue;
            }
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) digits.insert(0, 1, '1');
    }
    if (decimals == 0) digits.pop_back();  // the trailing '.'
    bool allZero =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
    if (negative && !allZero) digits.insert(0, 1, '-');
    return digits;
}

}  // namespace

std::size_t formatNumber(float v, char* out, std::size_t cap) {
    if (std::isnan(v)) return put(out, cap, "NaN");
    if (std::isinf(v)) return put(out, cap, v > 0 ? "Infinity" : "-Infinity");
    if (v == 0.0f) return put(out, cap, std::signbit(v) ? "-0" : "0");
    float mag = std::abs(v);
    if (mag >= 1e15f || mag < 1e-4f) {
        // Exponent form: mantissa digits, then E, sign and at least two exponent digits.
        char buf[48];
        char* end = floatChars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
        std::string_view s(buf, static_cast<std::size_t>(end - buf));
        std::size_t e = s.find('e');
        std::string text(s.substr(0, e));
        text += 'E';
        std::string_view exp = s.substr(e + 1);
        char sign = '+';
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
            sign = exp[0];
            exp.remove_prefix(1);
        }
        text += sign;
        if (exp.size() < 2) text += '0';
        text.append(exp);
        return put(out, cap, text);
    }
    char buf[64];
    char* end = floatChars(buf, buf + sizeof(buf), v, std::chars_format::fixed);
    return put(out, cap, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string numberText(float v) {
    char buf[64];
    std::size_t n = formatNumber(v, buf, sizeof(buf));
    return std::string(buf, n);
}

std::string fixedText(float v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    decimals = std::clamp(decimals, 0, 9);
    // The exact decimal expansion of a float fits in 60 fractional digits for the magnitudes
    // labels show; rounding is then done on the digits themselves.
    char buf[128];
    char* end = fixedChars(buf, buf + sizeof(buf), static_cast<double>(v), 60);
    if (!end) return numberText(v);
    return roundDecimal(std::string(buf, static_cast<std::size_t>(end - buf)), decimals);
}

std::string intText(int v) {
    return std::to_string(v);
}

}  // namespace sawline
