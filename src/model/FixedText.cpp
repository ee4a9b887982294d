#include "model/FixedText.h"

#include <charconv>

namespace {

std::string PadLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

}  // namespace

std::string FixedText(double value, int width, int decimals) {
    // to_chars rounds the exact binary value to the nearest decimal and, unlike printf, does
    // not depend on the locale. 400 characters hold any finite double with 8 decimals.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return PadLeft(std::string(buffer, result.ptr), width);
}

std::string IntegerText(long value, int width) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return PadLeft(std::string(buffer, result.ptr), width);
}
