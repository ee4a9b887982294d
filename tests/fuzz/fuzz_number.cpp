// The number rule shared by the INI reader, the constants editor and the input boxes. What
// it accepts must be a plain decimal number, read to the same double as the C library reads
// it, and finite; what it refuses leaves the value alone.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/ParseReal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    double value = 12.5;
    if (!ParseReal(text, value)) {
        if (value != 12.5) {
            std::abort();
        }
        return 0;
    }
    if (!std::isfinite(value)) {
        std::abort();
    }
    for (char c : text) {
        if (!(c == ' ' || c == '\t' || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' ||
              (c >= '0' && c <= '9'))) {
            std::abort();
        }
    }
    // strtod in the C locale is the reference; it also reads hexadecimal and "inf", which
    // the rule never accepts, so only accepted texts are compared.
    char* end = nullptr;
    const double reference = std::strtod(text.c_str(), &end);
    if (*end != '\0' || (reference != value && !(std::fabs(reference) < 2.3e-308))) {
        std::abort();
    }
    return 0;
}
