#include "platform/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <version>

namespace sawline {

namespace portable {

namespace {

// |v| = digits × 10^exponent, digits with no trailing zero.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

Decimal trimmed(std::uint64_t digits, int exponent) {
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return {digits, exponent};
}

bool readsBack(std::uint64_t digits, int exponent, float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), exponent);
    return std::strtof(text, nullptr) == v;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The shortest decimal that reads back as `v` (finite, above 0); of several that short, the
// nearest to `v`. printf's correctly rounded p digits are the nearest p-digit decimal; where
// that misses the float's rounding interval, its grid neighbour on the interval's wider side
// (the lower half of the interval is narrower at a power of two) may still be inside.
Decimal shortest(float v) {
    if (v < 16777216.0f && v == std::floor(v))  // every integer up to 2^24 is a float
        return trimmed(static_cast<std::uint64_t>(v), 0);
    Decimal last;
    for (int p = 1; p <= 9; ++p) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(v));
        std::uint64_t digits = 0;
        const char* c = text;
        for (; *c && *c != 'e'; ++c)
            if (*c >= '0' && *c <= '9') digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
        int exponent = std::atoi(c + 1) - (p - 1);
        if (readsBack(digits, exponent, v)) return trimmed(digits, exponent);
        std::uint64_t low = powerOfTen(p - 1);
        if (digits == low) {
            if (readsBack(low * 10 - 1, exponent - 1, v))
                return trimmed(low * 10 - 1, exponent - 1);
        } else if (readsBack(digits - 1, exponent, v)) {
            return trimmed(digits - 1, exponent);
        }
        if (readsBack(digits + 1, exponent, v)) return trimmed(digits + 1, exponent);
        last = {digits, exponent};
    }
    return trimmed(last.digits, last.exponent);  // nine digits always read back
}

char* put(char* first, char* last, std::string_view text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return nullptr;
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

// inf, nan and zero as std::to_chars writes them; empty for other values.
std::string_view special(float v, std::chars_format form) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0.0f) {
        if (form == std::chars_format::scientific) return std::signbit(v) ? "-0e+00" : "0e+00";
        return std::signbit(v) ? "-0" : "0";
    }
    return {};
}

std::string scientificText(bool negative, const Decimal& d) {
    std::string digits = std::to_string(d.digits);
    int exponent = d.exponent + static_cast<int>(digits.size()) - 1;
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + tail;
}

// Integral values print exactly (every digit of the integer), which is as short as any text
// of the same value in fixed form and the nearest; others lay the shortest digits out.
std::string fixedText(float v, bool negative, const Decimal& d) {
    if (v == std::floor(v)) {
        char text[64];
        int n = std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
        return std::string(text, static_cast<std::size_t>(n));
    }
    std::string digits = std::to_string(d.digits);
    int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    int point = count + d.exponent;  // digits before the decimal point (d.exponent < 0 here)
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace

char* floatChars(char* first, char* last, float v, std::chars_format form) {
    if (std::string_view s = special(v, form); !s.empty()) return put(first, last, s);
    Decimal d = shortest(std::fabs(v));
    bool negative = std::signbit(v);
    if (form == std::chars_format::scientific) return put(first, last, scientificText(negative, d));
    return put(first, last, fixedText(v, negative, d));
}

char* floatChars(char* first, char* last, float v) {
    if (std::string_view s = special(v, std::chars_format::fixed); !s.empty())
        return put(first, last, s);
    Decimal d = shortest(std::fabs(v));
    bool negative = std::signbit(v);
    std::string fixed = fixedText(v, negative, d);
    std::string scientific = scientificText(negative, d);
    return put(first, last, scientific.size() < fixed.size() ? scientific : fixed);
}

char* fixedChars(char* first, char* last, double v, int precision) {
    if (std::isnan(v)) return put(first, last, std::signbit(v) ? "-nan" : "nan");
    if (std::isinf(v)) return put(first, last, v < 0 ? "-inf" : "inf");
    // A double's exact value needs at most 309 integer and 1074 fraction digits.
    std::string text(static_cast<std::size_t>(330 + std::max(precision, 0)), '\0');
    int n = std::snprintf(text.data(), text.size(), "%.*f", std::max(precision, 0), v);
    if (n < 0) return nullptr;
    return put(first, last, std::string_view(text.data(), static_cast<std::size_t>(n)));
}

bool parseDouble(const char* first, const char* last, double& out) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return false;
    std::string text(first, last);
    if (text.find_first_of("xX") != std::string::npos) return false;  // no hexadecimal
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    if (errno == ERANGE && std::isinf(v)) return false;
    out = v;
    return true;
}

}  // namespace portable

double shortestDouble(float v) {
    char text[32];
    char* end = floatChars(text, text + sizeof text, v);
    double d = v;
    if (end) parseDouble(text, end, d);
    return d;
}

#if defined(__cpp_lib_to_chars)

namespace {
char* ended(std::to_chars_result r) {
    return r.ec == std::errc() ? r.ptr : nullptr;
}
}  // namespace

char* floatChars(char* first, char* last, float v) {
    return ended(std::to_chars(first, last, v));
}
char* floatChars(char* first, char* last, float v, std::chars_format form) {
    return ended(std::to_chars(first, last, v, form));
}
char* fixedChars(char* first, char* last, double v, int precision) {
    return ended(std::to_chars(first, last, v, std::chars_format::fixed, precision));
}
bool parseDouble(const char* first, const char* last, double& out) {
    auto r = std::from_chars(first, last, out);
    return r.ec == std::errc() && r.ptr == last;
}

#else

char* floatChars(char* first, char* last, float v) {
    return portable::floatChars(first, last, v);
}
char* floatChars(char* first, char* last, float v, std::chars_format form) {
    return portable::floatChars(first, last, v, form);
}
char* fixedChars(char* first, char* last, double v, int precision) {
    return portable::fixedChars(first, last, v, precision);
}
bool parseDouble(const char* first, const char* last, double& out) {
    return portable::parseDouble(first, last, out);
}

#endif

}  // namespace sawline
