// The preferences file: where it lies, its text read strictly, its atomic write, and the
// choices written only once the program keeps them.
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ProgramStateTest {
  protected:
    // XDG_CONFIG_HOME in this test's own folder; the fixture points it back afterwards.
    fs::path ConfigHome() {
        // Only names the folder; nothing creates it here, so a test can see what saving creates or
        // put a file in its place.
        fs::path home = TempDir() / "config";
        EXPECT_EQ(setenv("XDG_CONFIG_HOME", home.c_str(), 1), 0);
        return home;
    }
};

// An absolute XDG_CONFIG_HOME wins, with a trailing slash not doubled. Unset, empty or relative,
// it gives way to HOME with .config added; if HOME is no absolute path either, there is no path at
// all.
TEST(PreferencesPath, ComesFromAnAbsoluteXdgConfigHomeElseFromHome) {
    const struct {
        const char* xdgConfigHome;
        const char* home;
        const char* path;  // null: none
    } cases[] = {
        {"/x/conf", "/home/t", "/x/conf/tenavex/tenavex.conf"},
        {"/x/conf/", "/home/t", "/x/conf/tenavex/tenavex.conf"},
        {nullptr, "/home/t", "/home/t/.config/tenavex/tenavex.conf"},
        {"", "/home/t/", "/home/t/.config/tenavex/tenavex.conf"},
        {"relative/conf", "/home/t", "/home/t/.config/tenavex/tenavex.conf"},
        {"/", "/home/t", "/tenavex/tenavex.conf"},
        {nullptr, nullptr, nullptr},
        {"", "", nullptr},
        {"conf", "home", nullptr},
    };
    for (const auto& c : cases) {
        // A null pointer must not be made into a std::string, so unset variables are named in
        // words.
        SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        const std::optional<std::string> path = PreferencesPath(c.xdgConfigHome, c.home);
        if (c.path == nullptr) {
            // The streamed *path is evaluated only when the check fails, that is, when there is a
            // path to print.
            EXPECT_FALSE(path.has_value()) << *path;
        } else {
            EXPECT_EQ(path, std::string(c.path));
        }
    }
}

// These literal texts pin the file format. The round trip in the next test would still pass if a
// key were renamed in both the writer and the reader.
TEST(PreferencesText, NamesEachChoiceUnderItsVersionLine) {
    EXPECT_EQ(PreferencesText({}),
              "tenavex-preferences=1\ncolour-blind-lines=false\nzoom=100\n"
              "concentration-axis=as-printed\ndoses-and-rates=true\n");
    EXPECT_EQ(PreferencesText({true, Zoom::OfPercent(275), AxisChoice::Logarithmic, false}),
              "tenavex-preferences=1\ncolour-blind-lines=true\nzoom=275\n"
              "concentration-axis=logarithmic\ndoses-and-rates=false\n");
}

TEST(PreferencesText, EveryCombinationOfChoicesReadsBack) {
    for (const bool safe : {false, true}) {
        // Both limits are included, so the least and the greatest zoom must read back as well.
        for (int percent = Zoom::kLeastPercent; percent <= Zoom::kMostPercent;
             percent += Zoom::kStepPercent) {
            for (const AxisChoice axis :
                 {AxisChoice::AsPrinted, AxisChoice::Fitted, AxisChoice::Logarithmic}) {
                for (const bool strip : {false, true}) {
                    const Preferences chosen{safe, Zoom::OfPercent(percent), axis, strip};
                    EXPECT_EQ(ReadPreferencesText(PreferencesText(chosen)), chosen)
                        << PreferencesText(chosen);
                }
            }
        }
    }
}

// The version line must come first and match exactly, or everything takes its default. After it,
// each choice stands alone: a damaged value costs only that choice, so "zoom=150\r" loses the zoom
// while the colour line after it still counts. A choice given twice is dropped even if both lines
// agree, and a text beyond 64 KiB is refused whole although its zoom line is good.
TEST(PreferencesText, IsReadStrictlyEachDamagedChoiceTakingItsDefault) {
    const Preferences d;
    const std::string v = "tenavex-preferences=1\n";
    const struct {
        const char* what;
        std::string text;
        Preferences read;
    } cases[] = {
        {"empty", "", d},
        {"all four",
         v + "colour-blind-lines=true\nzoom=150\nconcentration-axis=fitted\n"
             "doses-and-rates=false\n",
         {true, Zoom::OfPercent(150), AxisChoice::Fitted, false}},
        {"in any order, the last line unended, blank lines and others passed over",
         v + "\nsomething-newer=1\nconcentration-axis=logarithmic\n# a note\nzoom=300",
         {false, Zoom::OfPercent(300), AxisChoice::Logarithmic, true}},
        {"no version line", "colour-blind-lines=true\nzoom=150\n", d},
        {"another version", "tenavex-preferences=2\ncolour-blind-lines=true\n", d},
        {"version line not first", "zoom=150\n" + v + "colour-blind-lines=true\n", d},
        {"version line with a carriage return", "tenavex-preferences=1\r\nzoom=150\n", d},
        {"a value with a carriage return",
         v + "zoom=150\r\ncolour-blind-lines=true\n",
         {true, Zoom(), AxisChoice::AsPrinted, true}},
        {"other case",
         v + "colour-blind-lines=True\nconcentration-axis=Fitted\nzoom=200\n",
         {false, Zoom::OfPercent(200), AxisChoice::AsPrinted, true}},
        {"blanks", v + "colour-blind-lines = true\nzoom= 150\ndoses-and-rates=false \n", d},
        {"a zoom between steps", v + "zoom=110\n", d},
        {"a zoom beyond the limits", v + "zoom=325\nzoom2=50\n", d},
        {"a zoom with a sign", v + "zoom=+150\n", d},
        {"a zoom with a leading zero", v + "zoom=0150\n", d},
        {"a zoom with a fraction", v + "zoom=150.0\n", d},
        {"a choice given twice",
         v + "zoom=150\nzoom=150\ncolour-blind-lines=true\n",
         {true, Zoom(), AxisChoice::AsPrinted, true}},
        {"a choice given twice, once damaged", v + "doses-and-rates=false\ndoses-and-rates=maybe\n",
         d},
        {"a choice left empty",
         v + "concentration-axis=\ncolour-blind-lines=true\n",
         {true, Zoom(), AxisChoice::AsPrinted, true}},
        {"a zero byte", v + "colour-blind-lines=true" + std::string(1, '\0') + "\n", d},
        {"beyond 64 KiB", v + "zoom=150\n" + std::string(64 * 1024, '\n'), d},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadPreferencesText(c.text), c.read);
    }
}

TEST_F(PreferencesTest, SavingMakesTheFoldersPrivatelyAndLeavesOnlyTheFile) {
    const fs::path home = ConfigHome();
    const Preferences chosen{true, Zoom::OfPercent(200), AxisChoice::Fitted, false};
    SavePreferences(chosen);
    EXPECT_EQ(ReadFile(home / "tenavex/tenavex.conf"), PreferencesText(chosen));
    // ConfigHome did not create its folder, so both levels are made by the save and both must be
    // open to the owner alone.
    for (const fs::path& folder : {home, home / "tenavex"}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder;
        // The mask leaves out the file type bits that st_mode also carries.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    // Counts the entries of the folder: a temporary file left over from the atomic write would
    // make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / "tenavex"), fs::directory_iterator()), 1)
        << "no temporary file left";
    EXPECT_EQ(LoadPreferences(), chosen);
    // Saving over an existing file must replace it, not only create a new one.
    SavePreferences({});
    EXPECT_EQ(LoadPreferences(), Preferences{});
}

TEST_F(PreferencesTest, WhatCannotBeReadGivesTheDefaults) {
    const fs::path home = ConfigHome();
    EXPECT_EQ(LoadPreferences(), Preferences{}) << "no file";
    // Makes a folder named tenavex.conf itself, so the path exists but cannot be read as a file.
    fs::create_directories(home / "tenavex/tenavex.conf");
    EXPECT_EQ(LoadPreferences(), Preferences{}) << "a folder in its place";
    fs::remove(home / "tenavex/tenavex.conf");
    // Opening a FIFO for reading normally blocks until someone opens it for writing; a load that
    // did so would hang the test here.
    ASSERT_EQ(::mkfifo((home / "tenavex/tenavex.conf").c_str(), 0600), 0);
    EXPECT_EQ(LoadPreferences(), Preferences{}) << "a FIFO nobody writes, not waited for";
    fs::remove(home / "tenavex/tenavex.conf");
    // The text starts with valid choices that differ from the defaults, so getting the defaults
    // shows that the size alone had the file refused.
    std::ofstream(home / "tenavex/tenavex.conf", std::ios::binary)
        << PreferencesText({true, Zoom::OfPercent(150), AxisChoice::Fitted, false})
        << std::string(64 * 1024, '\n');
    EXPECT_EQ(LoadPreferences(), Preferences{}) << "a file beyond 64 KiB";
    // Copied into a string before HOME is changed, because setenv may invalidate the pointer
    // getenv returned.
    const char* userHome = std::getenv("HOME");
    const std::optional<std::string> savedHome =
        userHome ? std::optional<std::string>(userHome) : std::nullopt;
    ASSERT_EQ(unsetenv("XDG_CONFIG_HOME"), 0);
    ASSERT_EQ(setenv("HOME", "relative", 1), 0);
    // Loading and saving differ when there is no folder: loading falls back to the defaults, while
    // saving throws.
    EXPECT_EQ(LoadPreferences(), Preferences{}) << "no absolute folder";
    EXPECT_THROW(SavePreferences({}), PlatformError) << "no folder to keep them in";
    // HOME belongs to the whole process, so it is put back for later tests, or unset again if it
    // was unset before.
    if (savedHome) {
        setenv("HOME", savedHome->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

TEST_F(PreferencesTest, AChangeIsWrittenOnlyOnceThePreferencesAreKept) {
    const fs::path file = ConfigHome() / "tenavex/tenavex.conf";
    const Preferences first{true, Zoom(), AxisChoice::AsPrinted, true};
    // Before KeepPreferences, a change is remembered for ChosenPreferences but does not touch the
    // disk.
    ChangePreferences(first);
    EXPECT_EQ(ChosenPreferences(), first);
    EXPECT_FALSE(fs::exists(file)) << "a program that keeps no preferences writes none";

    KeepPreferences(first);
    EXPECT_FALSE(fs::exists(file)) << "keeping them writes nothing until a change";
    const Preferences second{true, Zoom::OfPercent(125), AxisChoice::AsPrinted, true};
    ChangePreferences(second);
    EXPECT_EQ(ReadFile(file), PreferencesText(second));
    // With the file removed, any write would bring it back, so its absence shows that an unchanged
    // choice is not written again.
    fs::remove(file);
    ChangePreferences(second);
    EXPECT_FALSE(fs::exists(file)) << "the same choices again change nothing";
}

TEST_F(PreferencesTest, AFileThatCannotBeWrittenIsPassedOverWithoutAWord) {
    const fs::path home = ConfigHome();
    // A regular file now stands where the configuration folder belongs, so no folder can be made
    // below it and the save fails.
    std::ofstream(home.string()) << "a file where the folder should be";
    KeepPreferences({});
    const Preferences chosen{false, Zoom(), AxisChoice::Logarithmic, true};
    ChangePreferences(chosen);  // the scripted platform fails the test on any message
    // The choice still holds for the running program although it could not be written, and the
    // file in the way is left untouched.
    EXPECT_EQ(ChosenPreferences(), chosen);
    EXPECT_EQ(ReadFile(home), "a file where the folder should be");
}

}  // namespace
