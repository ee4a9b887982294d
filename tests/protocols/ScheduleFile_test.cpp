// The schedule as the editor holds it: its cells read by the dialogue's number rule with the
// editor's ranges, its CSV file written and read back, bad files refused with their line, and
// the run of its preview, which leaves the program's state alone.
#include "protocols/ScheduleFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ProgramState.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"
#include "support/TestSupport.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A double's bits: tells -0 from 0.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

struct CellCase {
    ScheduleColumn column;
    std::string_view text;
    bool accepted;
    double value;         // when accepted
    const char* message;  // when refused: the whole message
};

const CellCase kCellCases[] = {
    {ScheduleColumn::Minute, "0", true, 0, ""},
    {ScheduleColumn::Minute, "119", true, 119, ""},
    {ScheduleColumn::Minute, "  30", true, 30, ""},
    {ScheduleColumn::Minute, "5.0", true, 5, ""},
    {ScheduleColumn::Minute, "5e0", true, 5, ""},
    {ScheduleColumn::Minute, "120", false, 0,
     "Minute a whole number from 0 to 119: 120 is the end of the run, where no change acts."},
    {ScheduleColumn::Minute, "121", false, 0,
     "Minute a whole number from 0 to 119: 121 is more than 119."},
    {ScheduleColumn::Minute, "-1", false, 0,
     "Minute a whole number from 0 to 119: -1 is less than 0."},
    {ScheduleColumn::Minute, "5.5", false, 0,
     "Minute a whole number from 0 to 119: 5.5 is not a whole number."},
    {ScheduleColumn::Minute, "five", false, 0,
     "Minute a whole number from 0 to 119: \"five\" is not a number."},
    {ScheduleColumn::Bolus, "0", true, 0, ""},
    {ScheduleColumn::Bolus, "0.6", true, 0.6, ""},
    {ScheduleColumn::Bolus, "2.5e-1", true, 0.25, ""},
    {ScheduleColumn::Bolus, ".25", false, 0, "Bolus from 0 to 0.6 mg/kg: \".25\" is not a number."},
    {ScheduleColumn::Bolus, "0.61", false, 0, "Bolus from 0 to 0.6 mg/kg: 0.61 is more than 0.6."},
    {ScheduleColumn::Bolus, "-0.1", false, 0, "Bolus from 0 to 0.6 mg/kg: -0.1 is less than 0."},
    {ScheduleColumn::Bolus, "0,3", false, 0, "Bolus from 0 to 0.6 mg/kg: \"0,3\" is not a number."},
    {ScheduleColumn::Bolus, "0.3 ", false, 0,
     "Bolus from 0 to 0.6 mg/kg: \"0.3 \" is not a number."},
    {ScheduleColumn::Bolus, "", false, 0, "Bolus from 0 to 0.6 mg/kg: the cell is empty."},
    {ScheduleColumn::Bolus, "-0", true, 0, ""},
    {ScheduleColumn::Bolus, "-0.000e3", true, 0, ""},
    {ScheduleColumn::Bolus, "-1e-400", true, 0, ""},  // too small for a double: 0
    {ScheduleColumn::Bolus, "1.2345678901234567e-47", true, 1.2345678901234567e-47, ""},
    {ScheduleColumn::Bolus, "0.6000000000000001", false, 0,
     "Bolus from 0 to 0.6 mg/kg: 0.6000000000000001 is more than 0.6."},
    {ScheduleColumn::Bolus, "0\0.6"sv, false, 0,
     "Bolus from 0 to 0.6 mg/kg: \"0\\0.6\" is not a number."},
    {ScheduleColumn::Minute, "-0", true, 0, ""},
    {ScheduleColumn::Rate, "1.0", true, 1.0, ""},
    {ScheduleColumn::Rate, "1", true, 1.0, ""},
    {ScheduleColumn::Rate, "1.01", false, 0, "Rate from 0 to 1.0 mg/kg/h: 1.01 is more than 1.0."},
    {ScheduleColumn::Rate, "nan", false, 0, "Rate from 0 to 1.0 mg/kg/h: \"nan\" is not a number."},
    {ScheduleColumn::Rate, "1e400", false, 0,
     "Rate from 0 to 1.0 mg/kg/h: \"1e400\" is not a number."},
};

TEST(ScheduleCell, IsReadByTheDialoguesRuleWithinTheEditorsRanges) {
    for (const CellCase& c : kCellCases) {
        double value = -7;
        const std::optional<std::string> error = ReadScheduleCell(c.column, c.text, value);
        if (c.accepted) {
            EXPECT_FALSE(error.has_value()) << c.text << ": " << error.value_or("");
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_FALSE(std::signbit(value)) << c.text << ": no negative zero";
        } else {
            ASSERT_TRUE(error.has_value()) << c.text;
            EXPECT_EQ(*error, c.message) << c.text;
            EXPECT_EQ(value, -7) << c.text << ": the value is left alone";
        }
    }
}

TEST(ScheduleCsv, IsWrittenAsTheHeaderAndALinePerRowWithCrLf) {
    const ScheduleRows rows = {{0, 0.6, 0}, {30, 0, 0.6}, {60, 0.3, 0.05}};
    EXPECT_EQ(ScheduleCsv(rows),
              "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n"
              "0,0.6,0\r\n"
              "30,0,0.6\r\n"
              "60,0.3,0.05\r\n");
}

TEST(ScheduleCsv, ReadsBackWhatItWroteToTheBit) {
    const ScheduleRows rows = {
        {0, 0.1 + 0.2, 1.0 / 3}, {1, 0.6, 1.0}, {59, 1e-7, 0.123456789}, {119, 0, 0}};
    const ScheduleRead read = ReadScheduleCsv(ScheduleCsv(rows));
    ASSERT_TRUE(read.ok()) << read.Message();
    EXPECT_EQ(read.rows, rows);
}

// Every bolus and rate the cells accept is written as a short text that the cell rule reads
// back to the same double, in either column, in the table and in the file.
TEST(ScheduleNumberText, ReadsBackToTheSameDoubleOverTheWholeRange) {
    struct Case {
        double value;
        const char* text;  // nullptr: any text that reads back
    };
    const Case cases[] = {
        {0.6, "0.6"},
        {0.05, "0.05"},
        {1.0, "1"},
        {0, "0"},
        {-0.0, "0"},
        {1e-6, "0.000001"},
        {1.2345678901234567e-6, "0.0000012345678901234567"},
        {std::nextafter(1e-6, 0.0), "9.999999999999997e-07"},
        {1e-7, "1e-07"},
        {1e-40, "1e-40"},
        {1.2345678901234567e-47, "1.2345678901234567e-47"},
        {1e-63, "1e-63"},
        {4.9e-324, "5e-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::nextafter(std::numeric_limits<double>::min(), 0.0), nullptr},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::nextafter(0.6, 0.0), "0.5999999999999999"},
        {std::nextafter(1.0, 0.0), "0.9999999999999999"},
    };
    for (const Case& c : cases) {
        const std::string text = ScheduleNumberText(c.value);
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_LE(text.size(), 25u) << text;
        EXPECT_EQ(text.find_first_not_of("0123456789.e-"), std::string::npos) << text;
        const double expected = c.value == 0 ? 0.0 : c.value;
        const bool bolusToo = c.value <= 0.6;  // every value is a rate
        for (const ScheduleColumn column : {ScheduleColumn::Bolus, ScheduleColumn::Rate}) {
            if (column == ScheduleColumn::Bolus && !bolusToo) {
                continue;
            }
            double back = -7;
            const std::optional<std::string> error = ReadScheduleCell(column, text, back);
            EXPECT_FALSE(error.has_value()) << text << ": " << error.value_or("");
            EXPECT_EQ(Bits(back), Bits(expected)) << text << " reads back as " << back;
        }
        const double bolus = bolusToo ? c.value : 0.6;
        const ScheduleRows rows = {{0, bolus, c.value}, {60, bolus, 0.6}, {119, 0, c.value}};
        const ScheduleRead read = ReadScheduleCsv(ScheduleCsv(rows));
        ASSERT_TRUE(read.ok()) << text << ": " << read.Message();
        EXPECT_EQ(read.rows, rows) << text;
        ASSERT_EQ(read.rows.size(), 3u);
        for (const double back : {read.rows[0].rateMgPerKgPerHour, read.rows[2].rateMgPerKgPerHour,
                                  bolusToo ? read.rows[1].bolusMgPerKg : expected}) {
            EXPECT_EQ(Bits(back), Bits(expected)) << text;
        }
    }
}

TEST(ScheduleCsv, ReadsEveryLineEndAndEmptyLinesAtTheEndAndKeepsMinuteOrder) {
    const ScheduleRows expected = {{0, 0.5, 0.25}, {10, 0, 1}, {20, 0.6, 0}};
    for (const char* text :
         {"minute,bolus_mg_per_kg,rate_mg_per_kg_h\n0,0.5,0.25\n20,0.6,0\n10,0,1\n",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0,0.5,0.25\r\n20,0.6,0\r\n"
          "10,0,1",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0,0.5,2.5e-1\n20,  0.6,0\r\n"
          "10.0,0,1.0\r\n",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r0,0.5,0.25\r20,0.6,0\r10,0,1\r",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r0,0.5,0.25\n20,0.6,0\r\n10,0,1",
          "\xEF\xBB\xBFminute,bolus_mg_per_kg,rate_mg_per_kg_h\r0,0.5,0.25\r20,0.6,0\r10,0,1\r\r",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\n0,0.5,0.25\n20,0.6,0\n10,0,1\n\n",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0,0.5,0.25\r\n20,0.6,0\r\n10,0,1\r\n\r\n",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\n0,0.5,0.25\n20,0.6,0\n10,0,1\n\n\n\n"}) {
        const ScheduleRead read = ReadScheduleCsv(text);
        ASSERT_TRUE(read.ok()) << read.Message() << " in " << text;
        EXPECT_EQ(read.rows, expected) << text;
    }
}

const char* const kUtf16 =
    "the file is in UTF-16; a schedule file is UTF-8 text (in a spreadsheet, save it as CSV "
    "UTF-8).";

// The text in UTF-16, little- or big-endian, with or without its byte-order mark.
std::string Utf16(const std::string& text, bool littleEndian, bool mark) {
    std::string wide = mark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : text) {
        wide += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return wide;
}

TEST(ScheduleCsv, ABadLineIsRefusedNamingTheLineAndWhatIsWrong) {
    const std::string header = "minute,bolus_mg_per_kg,rate_mg_per_kg_h\n";
    struct Case {
        std::string text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"", 1, "the first line is not the header minute,bolus_mg_per_kg,rate_mg_per_kg_h."},
        {"minute,bolus,rate\n0,0.6,0.6\n", 1,
         "the first line is not the header minute,bolus_mg_per_kg,rate_mg_per_kg_h."},
        {header, 2, "there is no row; the first row is that of minute 0."},
        {header + "5,0.6,0.6\n", 2, "the first row is that of minute 0, not minute 5."},
        {header + "0,0.6,0.6\n30,0.7,0\n", 3, "Bolus from 0 to 0.6 mg/kg: 0.7 is more than 0.6."},
        {header + "0,0.6,0.6\n120,0,0\n", 3,
         "Minute a whole number from 0 to 119: 120 is the end of the run, where no change acts."},
        {header + "0,0.6,0.6\n30,0,x\n", 3, "Rate from 0 to 1.0 mg/kg/h: \"x\" is not a number."},
        {header + "0,0.6,0.6\n30,0\n", 3,
         "the line has 2 fields, not the 3 of minute,bolus_mg_per_kg,rate_mg_per_kg_h."},
        {header + "0;0.6;0.6\n", 2,
         "the line has 1 fields, not the 3 of minute,bolus_mg_per_kg,rate_mg_per_kg_h."},
        {header + "0,0.6,0.6\n\n30,0,0\n", 3, "the line is empty."},
        {header + "0,0.6,0.6\n30,0,0\n30,0.1,0\n", 4,
         "Minute 30 has a row already: one row per minute. It is on line 3."},
        {header + "0,0.6,0.6\n0,0.1,0\n", 3,
         "Minute 0 has a row already: one row per minute. It is on line 2."},
        {header + "0,0.6,0.6\r\r30,0,0\r", 3, "the line is empty."},
        {header + "\n0,0.6,0.6\n", 2, "the line is empty."},
        {header + "0,0\0.6,0.6\n"s, 2, "Bolus from 0 to 0.6 mg/kg: \"0\\0.6\" is not a number."},
        {"\n" + header, 1,
         "the first line is not the header minute,bolus_mg_per_kg,rate_mg_per_kg_h."},
        {Utf16(header + "0,0.6,0.6\n", true, true), 1, kUtf16},
        {Utf16(header + "0,0.6,0.6\n", false, true), 1, kUtf16},
        {Utf16(header + "0,0.6,0.6\n", true, false), 1, kUtf16},
        {Utf16(header + "0,0.6,0.6\n", false, false), 1, kUtf16},
    };
    for (const Case& c : cases) {
        const ScheduleRead read = ReadScheduleCsv(c.text);
        EXPECT_FALSE(read.ok()) << c.text;
        EXPECT_TRUE(read.rows.empty()) << c.text;
        EXPECT_EQ(read.line, c.line) << c.text;
        EXPECT_EQ(read.error, c.message) << c.text;
        EXPECT_EQ(read.Message(), "line " + std::to_string(c.line) + ": " + c.message);
    }
}

class ScheduleFileTest : public ProgramStateTest {};

TEST_F(ScheduleFileTest, IsSavedAndOpenedAsAFile) {
    const std::string name = (TempDir() / "plan.csv").string();
    const ScheduleRows rows = {{0, 0.4, 0.2}, {45, 0.2, 0.8}};
    SaveScheduleFile(name, rows);
    std::ifstream file(name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), ScheduleCsv(rows));
    const ScheduleRead read = ReadScheduleFile(name);
    ASSERT_TRUE(read.ok()) << read.Message();
    EXPECT_EQ(read.rows, rows);
}

TEST_F(ScheduleFileTest, AFileThatCannotBeReadIsAnErrorOfTheWholeFile) {
    const ScheduleRead read = ReadScheduleFile((TempDir() / "missing.csv").string());
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.line, 0);
    EXPECT_NE(read.Message().find("Cannot read"), std::string::npos) << read.Message();
    EXPECT_NE(read.Message().find("missing.csv"), std::string::npos) << read.Message();
}

// ReadScheduleFile on another thread; after a few seconds a FIFO of the name is given a writer,
// so that a reader that waits for one ends and the test fails instead of hanging.
ScheduleRead ReadAtOnce(const std::string& name) {
    auto reading = std::async(std::launch::async, [&] { return ReadScheduleFile(name); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << name << " waits";
        const int writer = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            close(writer);
        }
    }
    return reading.get();
}

// What is not a regular file is refused at once, saying what it is; files of other line ends,
// encodings and sizes read as their text does.
TEST_F(ScheduleFileTest, AFileIsReadAtOnceOrRefusedSayingWhy) {
    const std::filesystem::path dir = TempDir();
    const std::string fifo = (dir / "fifo.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string folder = (dir / "folder.csv").string();
    std::filesystem::create_directory(folder);
    const std::string linkToFifo = (dir / "link.csv").string();
    std::filesystem::create_symlink(fifo, linkToFifo);
    const std::string header = "minute,bolus_mg_per_kg,rate_mg_per_kg_h";
    std::string large = header + "\n0,0.6,0.6\n";
    large.resize((1 << 20) + 1, '\n');
    std::string largest = large;
    largest.pop_back();
    const ScheduleRows rows = {{0, 0.6, 0.6}, {30, 0.2, 0}};
    struct Case {
        std::string name;
        int line;
        std::string message;  // empty when the file reads as rows
    };
    const Case cases[] = {
        {fifo, 0, "Cannot read " + fifo + ": it is a FIFO (a named pipe), not a regular file."},
        {linkToFifo, 0,
         "Cannot read " + linkToFifo + ": it is a FIFO (a named pipe), not a regular file."},
        {folder, 0, "Cannot read " + folder + ": it is a folder."},
        {"/dev/null", 0, "Cannot read /dev/null: it is a device, not a regular file."},
        {WriteFile("large.csv", large), 0,
         (dir / "large.csv").string() + " is too large to be a schedule file."},
        {WriteFile("largest.csv", largest), 0, ""},
        {WriteFile("cr.csv", header + "\r0,0.6,0.6\r30,0.2,0\r"), 0, ""},
        {WriteFile("trailing.csv", header + "\r\n0,0.6,0.6\r\n30,0.2,0\r\n\r\n"), 0, ""},
        {WriteFile("utf16le.csv", Utf16(header + "\r\n0,0.6,0.6\r\n", true, true)), 1,
         std::string("line 1: ") + kUtf16},
        {WriteFile("utf16be.csv", Utf16(header + "\r\n0,0.6,0.6\r\n", false, true)), 1,
         std::string("line 1: ") + kUtf16},
        {WriteFile("nul.csv", header + "\n0,0.6,0.6\n30,0.2\0,0\n"s), 3,
         "line 3: Bolus from 0 to 0.6 mg/kg: \"0.2\\0\" is not a number."},
    };
    for (const Case& c : cases) {
        const ScheduleRead read = ReadAtOnce(c.name);
        EXPECT_EQ(read.Message(), c.message) << c.name;
        EXPECT_EQ(read.line, c.line) << c.name;
        if (c.message.empty()) {
            const ScheduleRows expected =
                c.name.ends_with("largest.csv") ? ScheduleRows{{0, 0.6, 0.6}} : rows;
            EXPECT_EQ(read.rows, expected) << c.name;
        } else {
            EXPECT_TRUE(read.rows.empty()) << c.name;
        }
    }
}

TEST_F(ScheduleFileTest, AFailedSaveThrowsThePlatformsFailure) {
    EXPECT_THROW(
        SaveScheduleFile((TempDir() / "no-folder" / "plan.csv").string(), DefaultScheduleRows()),
        PlatformError);
}

// The schedule of the rows is the one the question dialogue builds from the same answers.
TEST_F(ScheduleFileTest, TheRowsMakeTheDialoguesSchedule) {
    const char* bolus = "Enter bolus dose (mg/kg), 0..0.6 :";
    const char* rate = "Enter infusion rate (mg/kg.hour) 0..1.0 :";
    script.ExpectInput("Initial Bolus dose", bolus, "0.6", "0.3");
    script.ExpectInput("Initial Infusion rate", rate, "0.6", "0.1");
    script.ExpectConfirm("Modify Protocol?", true);
    script.ExpectInput("Time to effect change", "Enter time ( min, 0..120 )", "0", "17");
    script.ExpectInput("Bolus dose at 17 min.", bolus, "0", "0.6");
    script.ExpectInput("Infusion rate at 17 min.", rate, "0", "0.7");
    script.ExpectConfirm("Modify Protocol?", false);
    ModifyProtocol();
    ASSERT_EQ(display.dosings.size(), 1u);

    const TProtocolSchedule schedule = ToProtocolSchedule({{0, 0.3, 0.1}, {17, 0.6, 0.7}});
    EXPECT_EQ(CustomProtocolDosing(schedule), display.dosings[0]);
    EXPECT_TRUE(schedule[0].changed && schedule[17].changed);
    EXPECT_EQ(std::count_if(schedule.begin(), schedule.end(),
                            [](const TProtocolStep& s) { return s.changed; }),
              2);
}

class CustomPreviewTest : public ProgramStateTest, public ::testing::WithParamInterface<uint8_t> {};

// The preview is the run the custom protocol hands over, row for row, and changes nothing:
// not the current result, the rates, dose, inf_rate nor any other model variable.
TEST_P(CustomPreviewTest, IsTheRunOfTheCustomProtocolAndChangesNoState) {
    if (GetParam() == kCustom) {
        script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName},
                                {false, kIniDefaultName});
        script.ExpectMessage("QUORVANE.INI not found, defaults loaded");
    }
    LoadDataSet(GetParam());
    logscale = 1;
    dose = 12.5;
    inf_rate = 3.25;
    NewResultSeries().plasma[7] = 99;
    NewRateSeries()[3] = 5;
    const TProtocolSchedule schedule =
        ToProtocolSchedule({{0, 0.6, 0}, {30, 0, 0.6}, {60, 0.3, 0}, {90, 0.1, 1.0}});
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();

    const std::optional<TRun> preview = PreviewCustom(schedule);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(TakeProgramStateSnapshot(), before);
    EXPECT_TRUE(display.calls.empty()) << "nothing handed over";

    RunCustomProtocol(schedule);
    ASSERT_EQ(display.handed.size(), 1u);
    const TRun handed = MakeRun(kCustomProtocol, *display.handed[0].table, dataset, effect_on != 0,
                                GetParam() != kCustom, display.dosings[0]);
    EXPECT_EQ(preview->protocol, kCustomProtocol);
    EXPECT_EQ(preview->tag, GetParam());
    EXPECT_EQ(preview->effectOn, handed.effectOn);
    EXPECT_EQ(preview->logscale, GetParam() != kCustom) << "the Custom set has no scale";
    EXPECT_EQ(preview->dosing, handed.dosing);
    EXPECT_EQ(preview->rows, handed.rows);
}

INSTANTIATE_TEST_SUITE_P(Sets, CustomPreviewTest,
                         ::testing::Values(kDefaultHull, kMarathe, kCustom));

TEST_F(ScheduleFileTest, APreviewWhoseConcentrationsOverflowIsNone) {
    LoadDataSet(kDefaultHull);
    k10 = 1e6;  // far beyond what the 0.1-minute step can follow
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    EXPECT_FALSE(PreviewCustom(ToProtocolSchedule(DefaultScheduleRows())).has_value());
    EXPECT_EQ(TakeProgramStateSnapshot(), before);
}

}  // namespace
