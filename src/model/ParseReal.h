// The one rule by which typed and stored numbers are read: leading blanks, an optional sign,
// digits with an optional point and fraction, an optional exponent (E or e, optional sign,
// digits), and nothing else. A number too large for a double is not a number.
#pragma once

#include <string_view>

// On success stores the value and returns true; on failure leaves value alone and returns
// false.
bool ParseReal(std::string_view text, double& value);
