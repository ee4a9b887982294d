// The preferences file: any bytes through its reader give some choices, never a crash. The
// choices read, written again, read back the same, and their text is written the same again;
// a text that is exactly what the writer writes reads back as the choices it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Preferences read = ReadPreferencesText(bytes);
    const std::string written = PreferencesText(read);
    const Preferences again = ReadPreferencesText(written);
    if (!(again == read) || PreferencesText(again) != written) {
        std::abort();
    }
    if (read.zoom != Zoom::OfPercent(read.zoom.Percent())) {
        std::abort();  // only the zoom's own steps
    }
    return 0;
}
