// The schedule as the editor holds it: its cells read by the dialogue's number rule with the
// editor's ranges, its CSV file written and read back, bad files refused with their line, and
// the run of its preview, which leaves the program's state alone.
#include "protocols/ScheduleFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display/ProgramState.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/CustomPreview.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

struct CellCase {
    ScheduleColumn column;
    const char* text;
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

TEST(ScheduleCsv, ReadsLfAndCrLfLinesAndKeepsMinuteOrder) {
    const ScheduleRows expected = {{0, 0.5, 0.25}, {10, 0, 1}, {20, 0.6, 0}};
    for (const char* text :
         {"minute,bolus_mg_per_kg,rate_mg_per_kg_h\n0,0.5,0.25\n20,0.6,0\n10,0,1\n",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0,0.5,0.25\r\n20,0.6,0\r\n"
          "10,0,1",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0,0.5,2.5e-1\n20,  0.6,0\r\n"
          "10.0,0,1.0\r\n"}) {
        const ScheduleRead read = ReadScheduleCsv(text);
        ASSERT_TRUE(read.ok()) << read.Message() << " in " << text;
        EXPECT_EQ(read.rows, expected) << text;
    }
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
