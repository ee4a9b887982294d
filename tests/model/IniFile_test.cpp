#include "model/IniFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A key written more than once in its section: the first line of the section counts,
// whatever the later ones hold, and keys that differ only in case or blanks are the same key.
TEST(IniFile, OfTwoEqualKeysTheFirstCounts) {
    struct Case {
        const char* what;
        const char* text;
        const char* v1;
    };
    const Case cases[] = {
        {"the same line twice", "[constants]\r\nv1 = 3.5\r\nv1 = 4.5\r\n", "3.5"},
        {"three times, other keys between",
         "[constants]\r\nv1 = 3.5\r\nv2 = 6\r\nv1 = 4.5\r\nk10 = 1\r\nv1 = 5.5\r\n", "3.5"},
        {"in other case and with blanks", "[constants]\nV1=3.5\n \tv1 \t=  4.5\nv1=5.5\n", "3.5"},
        {"the first empty", "[constants]\nv1 =\nv1 = 4.5\n", ""},
        {"the first not a number", "[constants]\nv1 = 2.8x\nv1 = 4.5\n", "2.8x"},
        {"the later one not a number", "[constants]\nv1 = 3.5\nv1 = 2.8x\n", "3.5"},
        {"the first in another section", "[other]\nv1 = 9\n[constants]\nv1 = 3.5\nv1 = 4.5\n",
         "3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile ini;
        ini.Parse(c.text);
        EXPECT_EQ(std::optional<std::string>(c.v1), ini.Read("constants", "v1"));
        EXPECT_EQ(std::optional<std::string>(c.v1), ini.Read("CONSTANTS", "V1"));
    }
}

}  // namespace
