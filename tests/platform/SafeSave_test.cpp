#include "platform/SafeSave.h"

#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public ProgramStateTest {};

TEST_F(SafeSaveTest, ReplacesTheFileOnlyWhenComplete) {
    const std::string name = WriteFile("RUN.TXT", "old");
    {
        SafeSave file(name);
        EXPECT_EQ(3, file.Write("new"));
        EXPECT_EQ("old", ReadFile(name));  // nothing replaced before the commit
        file.Commit();
    }
    EXPECT_EQ("new", ReadFile(name));
    {
        SafeSave abandoned(name);
        abandoned.Write("half");
    }
    EXPECT_EQ("new", ReadFile(name));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(TempDir()), fs::directory_iterator()));
}

// A short write must show in the count; the file is then never put in place.
TEST_F(SafeSaveTest, ShortWriteIsCounted) {
    const std::string name = WriteFile("RUN.TXT", "old");
    long long written = 0;
    {
        FullDisk full(100);
        SafeSave file(name);
        written = file.Write(std::string(1000, 'x'));
    }
    EXPECT_EQ(100, written);
    EXPECT_EQ("old", ReadFile(name));
}

// A device is written in place: renaming a temporary file over it would replace the device
// node itself (and root may do that in /dev).
TEST_F(SafeSaveTest, DeviceIsWrittenInPlaceAndStaysADevice) {
    EXPECT_THROW(SaveFileSafely("/dev/full", std::string(5000, 'x')), PlatformError);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    SaveFileSafely("/dev/null", "anything");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SafeSaveTest, FailuresNameTheFile) {
    const std::string inFile = WriteFile("plain", "x") + "/RUN.TXT";
    for (const std::string& name : {inFile, std::string()}) {
        try {
            SafeSave file(name);
            FAIL() << "no failure for '" << name << "'";
        } catch (const PlatformError& failure) {
            EXPECT_EQ(0u, std::string(failure.what()).find("Cannot write " + name + ": "));
        }
    }
}

}  // namespace
