#include "model/ParseReal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Advances over digits; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at - start;
}

// The power of ten of the first significant digit of a well-formed decimal number, e.g. 2 for
// "123.4", -3 for "0.0012", 3 for "1e3"; saturates far beyond the range of a double.
long DecimalExponent(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t at = e + 1;
        const bool negative = number[at] == '-';
        if (number[at] == '+' || number[at] == '-') {
            ++at;
        }
        for (; at < number.size(); ++at) {
            exponent = std::min(exponent * 10 + (number[at] - '0'), 100000L);
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return -100000;  // zero
    }
    const long position = first < integerDigits ? static_cast<long>(integerDigits - first) - 1
                                                : -static_cast<long>(first - integerDigits);
    return position + exponent;
}

}  // namespace

bool ParseReal(std::string_view text, double& value) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t unsignedStart = at;
    if (SkipDigits(text, at) == 0) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (SkipDigits(text, at) == 0) {
            return false;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (SkipDigits(text, at) == 0) {
            return false;
        }
    }
    if (at != text.size()) {
        return false;
    }

    // The text is now known to be a plain decimal number; from_chars reads it exactly and
    // independently of the locale. It takes no '+' sign, so the sign is applied here.
    const std::string_view digits = text.substr(unsignedStart);
    double magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude,
                                           std::chars_format::general);
    if (end != digits.data() + digits.size()) {
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is refused.
        if (DecimalExponent(digits) >= 0) {
            return false;
        }
        magnitude = 0;
    } else if (ec != std::errc() || !std::isfinite(magnitude)) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}
