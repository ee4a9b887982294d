#include "model/IniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TestSupport.h"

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

class IniFileLoadTest : public ProgramStateTest {};

// Every way a file can fail to be read is told apart, in words that follow "Error reading
// NAME: ", and leaves nothing of a file read before. A FIFO without a writer is refused at
// once, not waited on.
TEST_F(IniFileLoadTest, AFileThatIsNotReadSaysWhy) {
    const std::string head = "[constants]\r\nv2 = 6\r\n";
    const std::string fits =
        WriteFile("fits.ini", head + std::string(64 * 1024 - head.size(), '\n'));
    const std::string folder = TempDir().string();
    const std::string fifo = folder + "/pipe.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = WriteFile("locked.ini", head);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const bool lockedReadable = access(locked.c_str(), R_OK) == 0;  // as root
    struct Case {
        const char* what;
        std::string name;
        IniFailure failure;
        const char* text;
    };
    const Case cases[] = {
        {"one byte over 64 KiB", WriteFile("over.ini", head + std::string(64 * 1024, '\n')),
         IniFailure::TooLarge, "the file is too large (over 64 KiB)"},
        {"no such file", folder + "/none.ini", IniFailure::NotFound, "there is no such file"},
        {"below a file", fits + "/x.ini", IniFailure::NotFound, "there is no such file"},
        {"a folder", folder, IniFailure::NotRegularFile, "it is a folder, not a file"},
        {"a FIFO", fifo, IniFailure::NotRegularFile, "it is a FIFO (a named pipe), not a file"},
        {"a device", "/dev/null", IniFailure::NotRegularFile, "it is a device, not a file"},
        {"not readable", locked, IniFailure::Unreadable,
         "the file cannot be read (Permission denied)"},
        {"utf-16", WriteFile("wide.ini", std::string("\xFF\xFE[\0c\0", 6)), IniFailure::Utf16,
         "it is UTF-16 text; save it as plain text (ANSI or UTF-8)"},
        {"a NUL byte", WriteFile("nul.ini", head + std::string(1, '\0')), IniFailure::NotText,
         "it holds a NUL byte: it is not plain text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failure == IniFailure::Unreadable && lockedReadable) {
            continue;  // permissions do not stop this user
        }
        IniFile ini;
        ASSERT_TRUE(ini.Load(fits));
        EXPECT_EQ(ini.Failure(), IniFailure::None);
        EXPECT_EQ(ini.FailureText(), "");
        EXPECT_EQ(ini.Read("constants", "v2"), std::optional<std::string>("6"));

        EXPECT_FALSE(ini.Load(c.name));
        EXPECT_EQ(ini.Failure(), c.failure);
        EXPECT_EQ(ini.FailureText(), c.text);
        EXPECT_FALSE(ini.HasSection("constants"));
    }
}

}  // namespace
