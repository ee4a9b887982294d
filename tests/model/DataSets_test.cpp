/*
 * Loads parameter sets by id and checks the global constants they leave behind, to the exact
 * double. The Custom set goes through a scripted open dialog to a file the test writes, and the
 * script also holds the message the load must show. Two outcomes are kept apart: a readable file
 * with a constants section takes missing keys from the defaults in silence, while a refused one
 * gives a message and all of set 0. Either way dataset ends as the Custom id.
 */
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "support/TestSupport.h"

namespace {

class DataSetTest : public ProgramStateTest {
  protected:
    // Picks the file in the open dialog of the Custom set and loads it, expecting the
    // message if one is given.
    void LoadCustomFile(const std::string& path, const std::string& message = "") {
        // The load asks and reports while it runs, so the dialog and then the message are queued
        // before the call.
        script.ExpectOpenDialog({kIniFilter, "Open INI file", "QUORVANE.INI"}, {true, path});
        if (!message.empty()) {
            script.ExpectMessage(message);
        }
        LoadDataSet(kCustom);
    }
    static std::string ErrorReading(const std::string& path) {
        return "Error reading " + path + "  - defaults used.";
    }
    // dataset is left to the callers, since these constants stand under id 0 after a default load
    // and under id 4 after a failed Custom load.
    void ExpectSet0Values() {
        EXPECT_EQ(2.8, v1);
        EXPECT_EQ(5.41, v2);
        EXPECT_EQ(0, v3);
        EXPECT_EQ(0.1336666, k10);
        EXPECT_EQ(0.1796666, k12);
        EXPECT_EQ(0.093, k21);
        EXPECT_EQ(0, k20);
        EXPECT_EQ(0, k1e);
        EXPECT_EQ(0, ke0);
        EXPECT_EQ(42, dose);
        EXPECT_EQ(0, inf_rate);
    }
};

TEST_F(DataSetTest, DefaultSetAndTheRequestForIt) {
    for (uint8_t id : {kDefaultHull, kDefaultHullRequest}) {
        ClearModelState();
        // Values other than the set's own go in first, so 42 and 0 afterwards prove that the load
        // overwrites both.
        dose = 7;
        inf_rate = 3;
        LoadDataSet(id);
        ExpectSet0Values();
        EXPECT_EQ(0, dataset);
        EXPECT_EQ(0, effect_on);
    }
}

TEST_F(DataSetTest, AlternateSetHoldsTheNearestDoublesOfItsFractions) {
    LoadDataSet(kAlternateHull);
    EXPECT_EQ(2, dataset);
    EXPECT_EQ(2.8, v1);
    EXPECT_EQ(13.15, v2);
    EXPECT_EQ(1.0 / 30, k10);
    EXPECT_EQ(1.0 / 30, k20);
    EXPECT_EQ(0.28, k12);
    // EXPECT_EQ allows no difference, so a decimal cut after seven places, 0.0596666, would fail.
    EXPECT_EQ(179.0 / 3000, k21);
    EXPECT_EQ(0, effect_on);
    EXPECT_EQ(42, dose);
}

TEST_F(DataSetTest, MaratheComputesItsEffectSiteFromTheStoredValues) {
    LoadDataSet(kMarathe);
    EXPECT_EQ(3, dataset);
    EXPECT_EQ(4.62, v1);
    EXPECT_EQ(3.35, v2);
    // v3 is v1 / 10000 and k1e is ke0 / 10000. The divisions are repeated here because a
    // written-out decimal could differ in the last bit.
    EXPECT_EQ(4.62 / 10000, v3);
    EXPECT_EQ(0.0878, k10);
    EXPECT_EQ(0.0591, k12);
    EXPECT_EQ(0.0816, k21);
    EXPECT_EQ(0, k20);
    EXPECT_EQ(0.074, ke0);
    EXPECT_EQ(0.074 / 10000, k1e);
    EXPECT_EQ(1, effect_on);
}

TEST_F(DataSetTest, CustomFileWithOnlyV2UsesTheDefaultTextsSilently) {
    LoadCustomFile(WriteFile("only.ini", "[constants]\r\nv2 = 6\r\n"));
    EXPECT_EQ(4, dataset);
    EXPECT_EQ(6, v2);
    EXPECT_EQ(2.8, v1);
    EXPECT_EQ(0.1336666, k10);
    EXPECT_EQ(0.1796666, k12);
    EXPECT_EQ(0.093, k21);
    EXPECT_EQ(0, v3);
    EXPECT_EQ(0, k20);
    EXPECT_EQ(0, k1e);
    EXPECT_EQ(0, ke0);
    EXPECT_EQ(42, dose);
    EXPECT_EQ(0, effect_on);
}

TEST_F(DataSetTest, NamesMatchWithoutRegardToCaseAndBlanksAreIgnored) {
    // v1 = 9 stands before any section, v1 = 8 in [other] and v2 = 99 in [more], so none of them
    // counts: v1 comes out as 3.5 and v2 keeps its default of 5.41.
    LoadCustomFile(WriteFile("case.ini",
                             "v1=9\n[other]\nv1 = 8\n  [ CONSTANTS ]  \n  V1\t=  3.5  \n"
                             "DOSE=21\nKe0 = 0.5\nk1E=0.25\n v3 = 1e-3\n[more]\nv2=99\n"));
    EXPECT_EQ(3.5, v1);
    EXPECT_EQ(5.41, v2);
    EXPECT_EQ(21, dose);
    EXPECT_EQ(0.5, ke0);
    EXPECT_EQ(0.25, k1e);
    EXPECT_EQ(0.001, v3);
    EXPECT_EQ(1, effect_on);
    EXPECT_EQ(4, dataset);
}

struct EffectCase {
    const char* v3;
    const char* k1e;
    const char* ke0;
    uint8_t effect;
};

TEST_F(DataSetTest, EffectSiteNeedsAllThreeValuesAboveZero) {
    const EffectCase cases[] = {{"0.1", "0.1", "0.1", 1},
                                {"0", "0.1", "0.1", 0},
                                {"0.1", "0", "0.1", 0},
                                {"0.1", "0.1", "0", 0},
                                {"0.1", "-1", "0.1", 0}};
    for (const auto& c : cases) {
        LoadCustomFile(WriteFile("effect.ini", std::string("[constants]\nv3=") + c.v3 +
                                                   "\nk1e=" + c.k1e + "\nke0=" + c.ke0 + "\n"));
        EXPECT_EQ(c.effect, effect_on) << c.v3 << " " << c.k1e << " " << c.ke0;
    }
}

TEST_F(DataSetTest, InvalidValueGivesTheMessageAndSet0EvenForDose) {
    // In turn a trailing letter, no text at all, a decimal comma, a trailing remark and a number
    // too large for a double.
    const char* const bad[] = {"2.8x", "", "1,5", "1.5 ; litres", "1e999"};
    for (const char* value : bad) {
        // Valid keys stand before the bad one, so keeping them would show as dose 30 and effect_on
        // 1.
        const std::string path =
            WriteFile("bad.ini", std::string("[constants]\r\ndose = 30\r\nv3=1\r\nk1e=1\r\n"
                                             "ke0=1\r\nv1 = ") +
                                     value + "\r\n");
        LoadCustomFile(path, ErrorReading(path));
        ExpectSet0Values();
        EXPECT_EQ(4, dataset) << value;
        EXPECT_EQ(0, effect_on) << value;
    }
}

// 320 characters hold every number the constants editor writes; a longer value is invalid.
TEST_F(DataSetTest, ValueOf321CharactersIsInvalid) {
    // The value is a plain 1 written with 2 + 319 characters, so only its length can make it
    // invalid.
    const std::string path =
        WriteFile("long.ini", "[constants]\nv2 = 1." + std::string(319, '0') + "\n");
    LoadCustomFile(path, ErrorReading(path));
    EXPECT_EQ(5.41, v2);
}

TEST_F(DataSetTest, ValueOf320CharactersIsRead) {
    LoadCustomFile(WriteFile("long.ini", "[constants]\nv2 = 6." + std::string(318, '0') + "\n"));
    EXPECT_EQ(6, v2);
    EXPECT_EQ(kCustom, dataset);
}

// A Custom file is a few hundred bytes; one over 64 KiB is refused.
TEST_F(DataSetTest, FileOver64KiBIsRefused) {
    const std::string head = "[constants]\r\nv2 = 6\r\n";
    // Newlines pad the file to exactly 65536 bytes without changing its meaning; the second file
    // has one byte more.
    const std::string fits = head + std::string(64 * 1024 - head.size(), '\n');
    LoadCustomFile(WriteFile("fits.ini", fits));
    EXPECT_EQ(6, v2);
    const std::string path = WriteFile("over.ini", fits + "\n");
    LoadCustomFile(path, ErrorReading(path));
    ExpectSet0Values();
    EXPECT_EQ(kCustom, dataset);
    EXPECT_EQ(0, effect_on);
}

// An editor's other ways of saving the same text: a UTF-8 byte-order mark, lines ended by CR
// alone or a mix of line ends. They read as the plain file does.
TEST_F(DataSetTest, ByteOrderMarkAndCarriageReturnLineEndsReadAsThePlainFile) {
    // If a lone CR did not end a line, the third text would be a single line and its keys would be
    // lost.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain", "[constants]\r\nv2 = 6\r\nk10=0.5\r\n"},
        {"utf-8 bom", "\xEF\xBB\xBF[constants]\r\nv2 = 6\r\nk10=0.5\r\n"},
        {"cr only", "[constants]\rv2 = 6\rk10=0.5"},
        {"bom, cr only", "\xEF\xBB\xBF[Constants]\rv2 = 6\rk10=0.5\r"},
        {"mixed", "[constants]\nv2 = 6\r\rk10=0.5\n\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets v2 and k10, so that no case can pass on what the one before it loaded.
        LoadDataSet(kDefaultHull);
        LoadCustomFile(WriteFile("bom.ini", c.text));
        EXPECT_EQ(6, v2);
        EXPECT_EQ(0.5, k10);
        EXPECT_EQ(2.8, v1);
        EXPECT_EQ(kCustom, dataset);
    }
}

// Text that holds no constants section, or that is UTF-16, is reported, not taken silently
// for a file of missing keys.
TEST_F(DataSetTest, NoConstantsSectionOrUtf16TextIsAReadingError) {
    const auto utf16 = [](const std::string& bom, const std::string& text, bool bigEndian) {
        std::string wide = bom;
        for (char c : text) {
            // The braces build a two-byte string that keeps the zero byte: '[' becomes 5B 00 in
            // little-endian order and 00 5B in big-endian.
            wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return wide;
    };
    const std::string text = "[constants]\r\nv2 = 6\r\n";
    // A section name must match as a whole, so neither [constant] nor [constants2] will do. One
    // NUL refuses the file even after a good section.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"utf-16 le", utf16("\xFF\xFE", text, false)},
        {"utf-16 be", utf16("\xFE\xFF", text, true)},
        {"utf-16 le without bom", utf16("", text, false)},
        {"utf-16 be without bom", utf16("", text, true)},
        {"bom ff fe alone", "\xFF\xFE" + text},
        {"nul in a later line", text + std::string(1, '\0') + "\r\n"},
        {"other sections only", "[constant]\r\nv2 = 6\r\n[constants2]\r\nv2 = 6\r\n"},
        {"keys outside any section", "v2 = 6\r\n"},
        {"bom alone", "\xEF\xBB\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("wide.ini", c.text);
        LoadCustomFile(path, ErrorReading(path));
        ExpectSet0Values();
        EXPECT_EQ(kCustom, dataset);
        EXPECT_EQ(0, effect_on);
    }
}

// Keys missing from an existing section take their default texts without a message.
TEST_F(DataSetTest, EmptyConstantsSectionIsTheDefaultTextsSilently) {
    for (const char* text :
         {"[constants]", "\xEF\xBB\xBF[constants]\r", "[other]\nv2=6\n[CONSTANTS]\n"}) {
        LoadCustomFile(WriteFile("empty.ini", text));
        ExpectSet0Values();
        EXPECT_EQ(kCustom, dataset) << text;
    }
}

TEST_F(DataSetTest, CancelledDialogNamesTheInitialFile) {
    dose = 99;
    script.ExpectOpenDialog({kIniFilter, "Open INI file", "QUORVANE.INI"}, {false, ""});
    // The dialog gives back no path, so the message names the file it was opened with.
    script.ExpectMessage("QUORVANE.INI not found, defaults loaded");
    LoadDataSet(kCustom);
    ExpectSet0Values();
    EXPECT_EQ(4, dataset);
    EXPECT_EQ(0, effect_on);
}

TEST_F(DataSetTest, MissingFileAndFolderAreNotFound) {
    // The temporary folder exists but is not a file, and it gets the not-found text rather than
    // the reading error.
    for (const std::string& name : {(TempDir() / "none.ini").string(), TempDir().string()}) {
        LoadCustomFile(name, name + " not found, defaults loaded");
        EXPECT_EQ(4, dataset);
        ExpectSet0Values();
    }
}

TEST_F(DataSetTest, BadFilesNeverCrash) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // 37 and 256 share no factor, so each stretch of 256 bytes holds every byte value once,
        // NUL included.
        binary += static_cast<char>(i * 37 % 256);
    }
    const std::string longLine = "[constants]\nv1 = " + std::string(10 * 1024 * 1024, '7') + "\n";
    const struct {
        const char* name;
        std::string text;
        bool message;
    } cases[] = {
        {"binary.ini", binary, true},
        {"huge.ini", longLine, true},
        {"nosection.ini", "v1 = 3\nv2 = 4\n", true},
        {"unclosed.ini", "[constants\nv1 = 3\n", true},
        {"empty.ini", "", true},
        {"nul.ini", std::string("[constants]\nv1 = 3\0junk\n", 22), true},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile(c.name, c.text);
        LoadCustomFile(path, c.message ? ErrorReading(path) : "");
        EXPECT_EQ(4, dataset) << c.name;
        // Four of the texts carry another number for v1, so 2.8 shows that it was not kept.
        EXPECT_EQ(2.8, v1) << c.name;
    }
}

}  // namespace
