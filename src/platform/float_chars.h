#pragma once
// Float and double texts exactly as std::to_chars writes them and std::from_chars reads them.
//
// Both builds must print the same numbers byte for byte (labels, log lines, summaries). Where
// the standard library has floating-point to_chars and from_chars these are those; where it
// does not (libc++ 13, which the web build's compiler ships) they are the `portable` versions,
// built on the C library's correctly rounded printf and strtod.

#include <charconv>

namespace sawline {

// std::to_chars(first, last, v): the shortest text that reads back as `v`, fixed or exponent
// form, whichever is shorter (fixed on a tie). Returns the end of the text, or nullptr when
// [first, last) is too small.
char* floatChars(char* first, char* last, float v);
// std::to_chars(first, last, v, form) with `form` fixed or scientific.
char* floatChars(char* first, char* last, float v, std::chars_format form);
// std::to_chars(first, last, v, std::chars_format::fixed, precision): the exact value rounded
// to `precision` digits after the point.
char* fixedChars(char* first, char* last, double v, int precision);
// std::from_chars over [first, last) for a double; false when the whole text is not a number.
bool parseDouble(const char* first, const char* last, double& out);

// The double that the float's shortest text reads as: 0.1f gives 0.1, not the double nearest
// to 0.1f, so JSON written from it shows what a person would type. `v` must be finite.
double shortestDouble(float v);

namespace portable {

char* floatChars(char* first, char* last, float v);
char* floatChars(char* first, char* last, float v, std::chars_format form);
char* fixedChars(char* first, char* last, double v, int precision);
bool parseDouble(const char* first, const char* last, double& out);

}  // namespace portable

}  // namespace sawline
