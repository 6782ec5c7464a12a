#pragma once
// Number texts shown in labels and written in log lines, in one place.
//
// The default number text is the shortest text that reads back as the same float: integral
// values print with no decimal point ("300"), others with as few digits as needed ("2.5").
// Magnitudes from 1E+15 up or below 0.0001 use exponent form ("1E+15", "1E-05"). "F1" is fixed
// point with one decimal and "0" a whole number, both rounding half away from zero.

#include <cstddef>
#include <string>

namespace sawline {

// Writes the default number text of `v` into `out` (no terminator); returns its length.
// `cap` of 48 is always enough.
std::size_t formatNumber(float v, char* out, std::size_t cap);
std::string numberText(float v);

// Fixed point with `decimals` digits after the point ("F1" is decimals = 1, "0" is 0); the
// first form writes it into `out` without allocating and returns its length (a `cap` of 64
// is always enough for the values labels show, 160 for any float).
std::size_t formatFixed(float v, int decimals, char* out, std::size_t cap);
std::string fixedText(float v, int decimals);

// Plain decimal integer, with a minus sign for negative values.
std::string intText(int v);

}  // namespace sawline
