/*
 * Checks the text file of a result: its header, column widths, line ends and failures. The tests
 * first set the shared program state (ResultSeries, plotOnView, effect_on), since the writer takes
 * its layout from there, and only then call Written(), which writes to the temporary folder, reads
 * the file back and splits it with CrLfLines. Tags 0 to 2 give two concentrations and the
 * response, 3 adds the effect site, and 4 leaves out the response and has the effect site only
 * when effect_on is set. Constant concentration adds a rate column at the end.
 */
#include "display/AsciiFile.h"

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "protocols/BolusInfusion.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

// The lines of a text, each of which must end with CR LF.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // For "a\r\nb\r\n" the ends are found at 1 and 4, start goes 0, 3, 6, and 6 is the size,
        // so two lines result. An empty text gives none.
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(std::string::npos, end) << "line without CR LF at " << start;
        // Without the break, npos + 2 would wrap round to 1 and the search would start again near
        // the beginning.
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The search above stops only at the pair, so a lone CR or LF would still sit inside a line;
    // this finds it.
    for (const auto& line : lines) {
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    }
    return lines;
}

class AsciiFileTest : public ProgramStateTest {
  protected:
    // Writes the file of the current result and returns its lines.
    std::vector<std::string> Written() {
        const auto path = (TempDir() / "RUN.TXT").string();
        WriteAsciiFile(*ResultSeries, path);
        return CrLfLines(ReadFile(path));
    }
};

TEST_F(AsciiFileTest, SingleDoseWithTheDefaultSet) {
    RunPreset(kSingleDosePreset);
    plotOnView.protocol = kSingleDose;
    plotOnView.Tag = 0;
    const auto lines = Written();
    // One header, then minutes 0 to 120.
    ASSERT_EQ(1u + 121u, lines.size());
    EXPECT_EQ("Minutes  conc1       conc2      to4 ", lines[0]);
    EXPECT_EQ("     0   15.000000    0.000000  100.00", lines[1]);
    // Starts at 1 because the header is shorter than the rows. A row is 6 for the minute, 12 for
    // each of the two concentrations and 8 for the response: 38.
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(38u, lines[i].size()) << lines[i];
    }
    EXPECT_EQ("   120", lines[121].substr(0, 6));
}

// Minute 1 of a hand-made result: plasma 2.5, deep 1.0, effect 0.5, rate 105 mg/h (1.5 per
// kg); distinct values show which concentration each column takes.
struct LayoutCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores and must
    // differ from row to row.
    const char* what;
    int32_t tag;
    uint8_t protocol;
    uint8_t effect;
    const char* header;
    const char* minuteOne;
};
// GoogleTest finds this overload by the argument's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.what;
}

class AsciiLayoutTest : public AsciiFileTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(AsciiLayoutTest, HeaderAndColumns) {
    const LayoutCase& c = GetParam();
    TResultSeries& s = NewResultSeries();
    // last_index is the last minute, not a count: 2 means minutes 0, 1 and 2, hence four lines
    // with the header.
    s.last_index = 2;
    s.plasma = {15, 2.5, 0.125};
    s.deep = {0, 1.0, 0.25};
    s.effect = {0, 0.5, 0.75};
    // A rate series is present in every case, so the rows without a rate column show that the
    // protocol decides about it, not the presence of rates.
    NewRateSeries() = {0, 105, 70};
    plotOnView.Tag = c.tag;
    plotOnView.protocol = c.protocol;
    effect_on = c.effect;
    const auto lines = Written();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(c.header, lines[0]);
    EXPECT_EQ(c.minuteOne, lines[2]);
    EXPECT_EQ("     2", lines[3].substr(0, 6));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AsciiLayoutTest,
    ::testing::Values(
        LayoutCase{"Hull", 0, kSingleDose, 0, "Minutes  conc1       conc2      to4 ",
                   "     1    2.500000    1.000000   20.02"},
        LayoutCase{"HullRequestId", 1, kTwoDoses, 0, "Minutes  conc1       conc2      to4 ",
                   "     1    2.500000    1.000000   20.02"},
        LayoutCase{"AlternateHull", 2, kBolus02Infusion, 0, "Minutes  conc1       conc2      to4 ",
                   "     1    2.500000    1.000000    0.94"},
        LayoutCase{"HullCustomProtocolHasNoRate", 0, kCustomProtocol, 0,
                   "Minutes  conc1       conc2      to4 ",
                   "     1    2.500000    1.000000   20.02"},
        LayoutCase{"HullConstantConcentration", 0, kConstantConcentration, 0,
                   "Minutes  conc1       conc2      to4       inf rate",
                   "     1    2.500000    1.000000   20.02    1.500000"},
        LayoutCase{"Marathe", 3, kSingleDose, 1,
                   "Minutes  conc1       conc2         effect     to4 ",
                   "     1    2.500000    1.000000    0.500000   79.10"},
        LayoutCase{"MaratheConstantConcentration", 3, kConstantConcentration, 1,
                   "Minutes  conc1       conc2         effect     to4    inf rate",
                   "     1    2.500000    1.000000    0.500000   79.10    1.500000"},
        LayoutCase{"CustomWithoutEffect", 4, kSingleDose, 0, "Minutes  conc1       conc2   ",
                   "     1    2.500000    1.000000"},
        LayoutCase{"CustomWithEffect", 4, kCustomProtocol, 1,
                   "Minutes  conc1       conc2       effect",
                   "     1    2.500000    1.000000    0.500000"},
        LayoutCase{"CustomWithEffectConstantConcentration", 4, kConstantConcentration, 1,
                   "Minutes  conc1       conc2       effect   inf rate",
                   "     1    2.500000    1.000000    0.500000    1.500000"},
        LayoutCase{"CustomWithoutEffectConstantConcentration", 4, kConstantConcentration, 0,
                   "Minutes  conc1       conc2      inf rate",
                   "     1    2.500000    1.000000    1.500000"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.what); });

TEST_F(AsciiFileTest, MaratheRunHasFiftyCharacterLines) {
    // The set has to be loaded before the run, which calculates with its values.
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    plotOnView = {kSingleDose, 3, ""};
    const auto lines = Written();
    ASSERT_EQ(122u, lines.size());
    for (size_t i = 1; i < lines.size(); ++i) {
        // The 38 characters of a row with a response plus 12 for the effect site.
        EXPECT_EQ(50u, lines[i].size()) << lines[i];
    }
}

TEST_F(AsciiFileTest, UnknownDataSetLeavesTheFileEmpty) {
    RunPreset(kSingleDosePreset);
    plotOnView.Tag = 7;
    // The old contents must be gone afterwards: with a tag that has no layout the file is still
    // replaced, by an empty one.
    const auto path = WriteFile("RUN.TXT", "old contents\r\n");
    WriteAsciiFile(*ResultSeries, path);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ("", ReadFile(path));
}

TEST_F(AsciiFileTest, LongAndNegativeNumbersAreWrittenInFull) {
    TResultSeries& s = NewResultSeries();
    s.plasma[0] = 12345.678;
    s.deep[0] = -0.25;
    plotOnView.Tag = 4;
    const auto lines = Written();
    ASSERT_EQ(2u, lines.size());
    // 12345.678000 needs 12 characters where the column has 10, so the row grows by two and no
    // digit is cut; -0.250000 is padded to 10 as usual.
    EXPECT_EQ("     0  12345.678000   -0.250000", lines[1]);
}

TEST_F(AsciiFileTest, EmptyNameWritesNothing) {
    RunPreset(kSingleDosePreset);
    WriteAsciiFile(*ResultSeries, "");
    EXPECT_TRUE(std::filesystem::is_empty(TempDir()));
}

TEST_F(AsciiFileTest, FileThatCannotBeCreatedIsReportedInAMessage) {
    RunPreset(kSingleDosePreset);
    // A folder that is a regular file can hold nothing, whoever runs the test.
    const auto notAFolder = WriteFile("plain", "x");
    // The path leads through a regular file, so creating the output must fail.
    const auto name = notAFolder + "/RUN.TXT";
    script.ExpectMessage("Output file " + name + " open error.");
    // The failure ends in the message expected above and must not leave the function as an
    // exception, unlike that of WriteDbfFile.
    EXPECT_NO_THROW(WriteAsciiFile(*ResultSeries, name));
    EXPECT_EQ("x", ReadFile(notAFolder));
}

}  // namespace
