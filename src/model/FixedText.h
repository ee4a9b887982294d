// The fixed-point text w:d that every screen and file uses: the value rounded to d decimals,
// right-aligned in a field of w characters, padded with blanks on the left, and written in
// full when it needs more than w characters.
#pragma once

#include <string>

std::string FixedText(double value, int width, int decimals);

// A number with at most the given decimals, trailing zeros dropped ("0.6", "1", "0.125"; "0"
// for minus zero).
std::string ShortNumber(double value, int decimals);

// An integer right-aligned in a field of w characters, written in full when longer.
std::string IntegerText(long value, int width);
