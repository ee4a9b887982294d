// The lesson file: any bytes through its reader. What it accepts, written again, reads back
// and writes the same text, byte for byte; what it refuses says why. Nothing it reads crashes
// it or runs away with memory or time, however deep or large.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/Lesson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const LessonRead read = ReadLessonJson(bytes);
    if (!read.lesson) {
        if (read.error.empty()) {
            std::abort();  // a refusal says why
        }
        return 0;
    }
    const std::string written = LessonJson(*read.lesson);
    const LessonRead again = ReadLessonJson(written);
    if (!again.lesson || LessonJson(*again.lesson) != written) {
        std::abort();
    }
    return 0;
}
