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

// Rounds a plain decimal text (digits, optional '.') half away from zero to `decimals` and
// writes it to `out`.
std::size_t roundDecimal(std::string_view text, int decimals, char* out, std::size_t cap) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    std::size_t dot = std::min(text.find('.'), text.size());
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot < text.size() ? text.substr(dot + 1) : std::string_view();
    auto kept = static_cast<std::size_t>(decimals);
    // A spare leading digit takes a carry out of the whole part ("9.5" rounds to "10").
    char d[128];
    std::size_t n = 0;
    d[n++] = '0';
    for (char c : whole.substr(0, sizeof d - kept - 3))
        d[n++] = c;
    d[n++] = '.';
    for (std::size_t i = 0; i < kept; ++i)
        d[n++] = i < fraction.size() ? fraction[i] : '0';
    if (kept < fraction.size() && fraction[kept] >= '5') {
        for (std::size_t i = n; i-- > 0;) {
            if (d[i] == '.') continue;
            if (d[i] != '9') {
                ++d[i];
                break;
            }
            d[i] = '0';
        }
    }
    std::size_t start = d[0] == '0' ? 1 : 0;
    std::size_t end = decimals == 0 ? n - 1 : n;  // no trailing '.'
    bool allZero = std::all_of(d + start, d + end, [](char c) { return c == '0' || c == '.'; });
    std::size_t w = 0;
    if (negative && !allZero && w < cap) out[w++] = '-';
    return w + put(out + w, cap - w, std::string_view(d + start, end - start));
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

std::size_t formatFixed(float v, int decimals, char* out, std::size_t cap) {
    if (std::isnan(v)) return put(out, cap, "NaN");
    if (std::isinf(v)) return put(out, cap, v > 0 ? "Infinity" : "-Infinity");
    decimals = std::clamp(decimals, 0, 9);
    // The exact decimal expansion of a float fits in 60 fractional digits for the magnitudes
    // labels show; rounding is then done on the digits themselves.
    char buf[128];
    char* end = fixedChars(buf, buf + sizeof(buf), static_cast<double>(v), 60);
    if (!end) return formatNumber(v, out, cap);
    return roundDecimal(std::string_view(buf, static_cast<std::size_t>(end - buf)), decimals, out,
                        cap);
}

std::string fixedText(float v, int decimals) {
    char buf[160];
    return std::string(buf, formatFixed(v, decimals, buf, sizeof buf));
}

std::string intText(int v) {
    return std::to_string(v);
}

}  // namespace sawline
