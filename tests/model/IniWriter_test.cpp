#include "model/IniWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const char* const kSet0File =
    "[constants]\r\n"
    "v1 =   2.800000\r\n"
    "v2 =   5.410000\r\n"
    "v3 =   0.000000\r\n"
    "dose = 42.0\r\n"
    "k10 = 0.13366660\r\n"
    "k12 = 0.17966660\r\n"
    "k21 = 0.09300000\r\n"
    "k20 = 0.00000000\r\n"
    "k1e = 0.00000000\r\n"
    "ke0 = 0.00000000\r\n";

class IniWriterTest : public ProgramStateTest {
  protected:
    void LoadCustomFile(const std::string& path) {
        script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName}, {true, path});
        LoadDataSet(kCustom);
    }
    // Saving must fail, report once naming the file, and keep what was there.
    void ExpectFailedSave(const std::string& name) {
        script.ExpectError(name);
        EXPECT_FALSE(SaveIniFile(name));
        ASSERT_FALSE(script.Log().empty());
        EXPECT_NE(std::string::npos, script.Log().back().find("not saved")) << script.Log().back();
    }
};

TEST_F(IniWriterTest, ElevenLinesWithTheStandardBolus) {
    dose = 7;  // a run's bolus is never saved
    EXPECT_EQ(kSet0File, IniText());
    const fs::path name = TempDir() / "QUORVANE.INI";
    EXPECT_TRUE(SaveIniFile(name.string()));
    EXPECT_EQ(kSet0File, ReadFile(name));
}

TEST_F(IniWriterTest, ZeroesNegativesAndLongNumbers) {
    v1 = 12345.678;  // longer than the field: written in full
    v2 = -1;
    k21 = 1.0 / 30;
    EXPECT_EQ(
        "[constants]\r\n"
        "v1 = 12345.678000\r\n"
        "v2 =  -1.000000\r\n"
        "v3 =   0.000000\r\n"
        "dose = 42.0\r\n"
        "k10 = 0.13366660\r\n"
        "k12 = 0.17966660\r\n"
        "k21 = 0.03333333\r\n"
        "k20 = 0.00000000\r\n"
        "k1e = 0.00000000\r\n"
        "ke0 = 0.00000000\r\n",
        IniText());
}

// A saved set reads back rounded to the written decimals, with the standard bolus.
TEST_F(IniWriterTest, ReadsBackRounded) {
    struct Case {
        uint8_t set;
        double v1, v2, v3, k10, k12, k21, k20, k1e, ke0;
        uint8_t effect_on;
    };
    const Case cases[] = {
        {kDefaultHull, 2.8, 5.41, 0, 0.1336666, 0.1796666, 0.093, 0, 0, 0, 0},
        {kAlternateHull, 2.8, 13.15, 0, 0.03333333, 0.28, 0.05966667, 0.03333333, 0, 0, 0},
        {kMarathe, 4.62, 3.35, 0.000462, 0.0878, 0.0591, 0.0816, 0, 0.0000074, 0.074, 1},
    };
    const std::string name = (TempDir() / "SET.INI").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        LoadDataSet(c.set);
        dose = 99;
        ASSERT_TRUE(SaveIniFile(name));
        ClearModelState();
        LoadCustomFile(name);
        EXPECT_EQ(kCustom, dataset);
        EXPECT_EQ(c.v1, v1);
        EXPECT_EQ(c.v2, v2);
        EXPECT_EQ(c.v3, v3);
        EXPECT_EQ(c.k10, k10);
        EXPECT_EQ(c.k12, k12);
        EXPECT_EQ(c.k21, k21);
        EXPECT_EQ(c.k20, k20);
        EXPECT_EQ(c.k1e, k1e);
        EXPECT_EQ(c.ke0, ke0);
        EXPECT_EQ(42, dose);
        EXPECT_EQ(c.effect_on, effect_on);
    }
}

// The widest texts the editor writes, up to the largest finite doubles (309 digits before
// the point), read back as the numbers they spell.
TEST_F(IniWriterTest, WidestNumbersReadBack) {
    const double largest = std::numeric_limits<double>::max();
    v1 = 1e300;
    v2 = -largest;
    v3 = largest;
    k10 = -largest;
    k12 = largest;
    k21 = 1e300;
    k20 = -1e-300;  // written as -0.00000000
    k1e = 4.9e-324;
    ke0 = -1e300;
    // The value texts: 1e300 as 10:6 is 308 characters, the largest negative as 10:8 is 319.
    const std::string text = IniText();
    const auto valueOf = [&text](const std::string& key) {
        const std::size_t start = text.find("\r\n" + key + " = ") + key.size() + 5;
        return text.substr(start, text.find('\r', start) - start);
    };
    EXPECT_EQ(308U, valueOf("v1").size());
    EXPECT_EQ(319U, valueOf("k10").size());
    const std::string name = (TempDir() / "WIDE.INI").string();
    ASSERT_TRUE(SaveIniFile(name));
    ClearModelState();
    LoadCustomFile(name);
    EXPECT_EQ(kCustom, dataset);
    EXPECT_EQ(1e300, v1);
    EXPECT_EQ(-largest, v2);
    EXPECT_EQ(largest, v3);
    EXPECT_EQ(-largest, k10);
    EXPECT_EQ(largest, k12);
    EXPECT_EQ(1e300, k21);
    EXPECT_EQ(0, k20);
    EXPECT_EQ(0, k1e);
    EXPECT_EQ(-1e300, ke0);
    EXPECT_EQ(42, dose);
}

// A disk that fills while the lines are written must not leave half a Custom set over the
// user's file.
TEST_F(IniWriterTest, FullDiskKeepsTheOldFile) {
    const std::string old = "[constants]\r\nv1 = 3.0\r\n";
    const std::string name = WriteFile("QUORVANE.INI", old);
    {
        FullDisk full(60);
        ExpectFailedSave(name);
    }
    EXPECT_EQ(old, ReadFile(name));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(TempDir()), fs::directory_iterator()));
}

// A save cut short says once how much was written and the system's reason, then that the set
// was not saved.
TEST_F(IniWriterTest, ShortWriteReportGivesTheCountsAndTheReason) {
    const std::string name = WriteFile("QUORVANE.INI", "old");
    const std::string expected = "Cannot write " + name + ": 60 of " +
                                 std::to_string(IniText().size()) + " bytes written (" +
                                 std::strerror(EFBIG) + "). The Custom set was not saved.";
    script.ExpectError(expected);
    {
        FullDisk full(60);
        EXPECT_FALSE(SaveIniFile(name));
    }
    EXPECT_EQ("error \"" + expected + "\"", script.Log().back());
    EXPECT_EQ("old", ReadFile(name));
}

TEST_F(IniWriterTest, FullDeviceIsAFailure) {
    ExpectFailedSave("/dev/full");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(IniWriterTest, UnwritableFolderKeepsTheOldFile) {
    const std::string old = "old set";
    const std::string name = WriteFile("QUORVANE.INI", old);
    if (::geteuid() == 0) {
        // Permissions do not stop root; a folder that is a file does.
        ExpectFailedSave(name + "/QUORVANE.INI");
    } else {
        fs::permissions(TempDir(), fs::perms::owner_read | fs::perms::owner_exec);
        ExpectFailedSave(name);
        fs::permissions(TempDir(), fs::perms::owner_all);
    }
    EXPECT_EQ(old, ReadFile(name));
}

}  // namespace
