/*
 * Exercises the custom protocol in two ways, through its dialogue with scripted answers and by
 * handing RunCustomProtocol a ready schedule, and compares the resulting runs. Questions are
 * queued in the order in which the dialogue asks them; ModifyProtocol then uses them up and runs.
 * Where two runs are given the same doses, their series and tables must agree bit for bit, and one
 * schedule with changes at several minutes is also held against the closed form. ResultSeries
 * holds the latest run alone, so a test that compares two runs copies the first series before
 * starting the second.
 */
#include "protocols/CustomProtocol.h"
#include "protocols/RunRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ClosedForm.h"
#include "protocols/ResultSet.h"
#include "protocols/WaitOrder.h"
#include "support/TestSupport.h"

namespace {

// Doses are typed per kg, while schedules and expected results are in mg for 70 kg: the limit of
// 0.6 is 42 mg, and the rate's limit of 1.0 is 70 mg per hour.
const char* const kBolusPrompt = "Enter bolus dose (mg/kg), 0..0.6 :";
const char* const kRatePrompt = "Enter infusion rate (mg/kg.hour) 0..1.0 :";

// The question helpers only queue what the dialogue is expected to ask. An Answer without a value
// stands for Cancel, which accepts the default named beside the prompt.
class CustomProtocolTest : public ProgramStateTest {
  protected:
    using Answer = std::optional<std::string>;

    void InitialBolus(Answer answer) {
        script.ExpectInput("Initial Bolus dose", kBolusPrompt, "0.6", std::move(answer));
    }
    void InitialRate(Answer answer) {
        script.ExpectInput("Initial Infusion rate", kRatePrompt, "0.6", std::move(answer));
    }
    // Yes brings the three questions of one change; No ends the dialogue and lets the run start.
    void ModifyAgain(bool yes) { script.ExpectConfirm("Modify Protocol?", yes); }
    void ChangeTime(Answer answer) {
        script.ExpectInput("Time to effect change", "Enter time ( min, 0..120 )", "0",
                           std::move(answer));
    }
    // The minute here is the one the caption shows, which can differ from the typed text: after
    // "007" it is "7". A change defaults to 0, not to the initial 0.6.
    void ChangeBolus(const std::string& minute, Answer answer) {
        script.ExpectInput("Bolus dose at " + minute + " min.", kBolusPrompt, "0",
                           std::move(answer));
    }
    void ChangeRate(const std::string& minute, Answer answer) {
        script.ExpectInput("Infusion rate at " + minute + " min.", kRatePrompt, "0",
                           std::move(answer));
    }
    // A whole change: "Modify Protocol?" Yes, then its time, bolus and rate.
    void Change(const std::string& minute, const std::string& bolus, const std::string& rate) {
        // The same string is the typed time and the minute in both captions, so it must be in
        // plain form, such as "30"; a time spelt otherwise needs the single helpers.
        ModifyAgain(true);
        ChangeTime(minute);
        ChangeBolus(minute, bolus);
        ChangeRate(minute, rate);
    }

    // Answers that are never accepted, at three points of the dialogue.
    void RefuseInitialBolus() {
        // One answer is above the limit and the other is no number, so the question comes a third
        // time and finds no answer queued.
        InitialBolus("0.7");
        InitialBolus("x");
    }
    void RefuseChangeTime() {
        InitialBolus("0.6");
        InitialRate("0.6");
        ModifyAgain(true);
        // The first time is below the range; the second lies within it but is not a whole minute.
        ChangeTime("-1");
        ChangeTime("0.5");
    }
    void RefuseChangeRate() {
        InitialBolus("0.6");
        InitialRate("0.6");
        ModifyAgain(true);
        // The time and the bolus are accepted here, so that the refusal falls on the last question
        // of a change.
        ChangeTime("3");
        ChangeBolus("3", "0");
        ChangeRate("3", "nan");
    }

    const TResultTable& Table(std::size_t run = 0) { return *display.handed.at(run).table; }

    // The series and table of two runs agree to the bit.
    void ExpectSameRuns(std::size_t first, std::size_t second, const TResultSeries& a,
                        const TResultSeries& b) {
        // An ASSERT leaves this helper at the first difference, which avoids a flood of later
        // ones, but the calling test goes on.
        for (int m = 0; m <= 120; ++m) {
            ASSERT_EQ(a.plasma[m], b.plasma[m]) << "minute " << m;
            ASSERT_EQ(a.deep[m], b.deep[m]) << "minute " << m;
            ASSERT_EQ(a.effect[m], b.effect[m]) << "minute " << m;
        }
        // The table has a row for each 0.1 minute, so it also shows differences between the whole
        // minutes that the series holds.
        for (int r = 0; r <= 1200; ++r) {
            for (int e = kC1; e <= kC3; ++e) {
                ASSERT_EQ(Table(first)[r][e], Table(second)[r][e]) << "row " << r;
            }
        }
    }

    // The run of the preset 0.6 mg/kg with 0.6 mg/kg per hour, as the reference.
    TResultSeries PresetSixSix() {
        RunPreset(kInfusionPresets[4]);
        // Returned as a copy, because the next run replaces ResultSeries.
        return *ResultSeries;
    }
};

TEST_F(CustomProtocolTest, CancellingEveryQuestionRunsThePresetSixWithSix) {
    const TResultSeries preset = PresetSixSix();
    InitialBolus(std::nullopt);
    InitialRate(std::nullopt);
    ModifyAgain(false);
    ModifyProtocol();

    // Run 0 is the preset and run 1 the dialogue's; the indices given to ExpectSameRuns follow
    // this order.
    ASSERT_EQ(2u, display.handed.size());
    EXPECT_EQ(kCustomProtocol, display.handed[1].protocol);
    EXPECT_EQ(120, ResultSeries->last_index);
    EXPECT_EQ(42 / 2.8, ResultSeries->plasma[0]);
    ExpectSameRuns(0, 1, preset, *ResultSeries);
    EXPECT_NE(nullptr, RateSeries);
    EXPECT_EQ(42, inf_rate);  // the last rate stays in force
    EXPECT_EQ(42, dose);
}

TEST_F(CustomProtocolTest, TypingTheDefaultsRunsThePresetSixWithSix) {
    const TResultSeries preset = PresetSixSix();
    InitialBolus("0.6");
    InitialRate("0.6");
    ModifyAgain(false);
    ModifyProtocol();
    ExpectSameRuns(0, 1, preset, *ResultSeries);
}

TEST_F(CustomProtocolTest, ChangesAtMinutesThirtyAndSixty) {
    InitialBolus("0.6");
    InitialRate("0");
    Change("30", "0", "0.6");
    Change("60", "0.3", "0");
    ModifyAgain(false);
    ModifyProtocol();

    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(42 / 2.8, s.plasma[0]);
    // 42 mg; 42 mg/h from minute 30; 21 mg at minute 60 and the infusion stopped. The bolus
    // of minute 60 already shows in that minute's row. The closed form gives about 0.970 mg/l
    // at minute 30, 1.15 at 31, 9.24 at 60 and 0.339 at 120.
    EXPECT_TRUE(FollowsClosedForm(Table(),
                                  ClosedForm().Change(0, 42, 0).Change(30, 0, 42).Change(60, 21, 0),
                                  ChangeRow::kShowsTheChange));
    for (int m = 0; m <= 120; ++m) {
        EXPECT_EQ(Table()[10 * m][kC1], s.plasma[m]);
        EXPECT_EQ(Table()[10 * m][kC2], s.deep[m]);
        EXPECT_EQ(0, s.effect[m]);
    }
    EXPECT_EQ(0, inf_rate);
}

TEST_F(CustomProtocolTest, WaitFormAppearsOnlyAfterTheLastAnswer) {
    WaitOrder order(script, display);

    InitialBolus("0.6");
    InitialRate("0.6");
    Change("10", "0.1", "0.2");
    ModifyAgain(false);
    ModifyProtocol();
    // The wait form came up once, with every dialog already answered: two initial questions, four
    // for the change and the closing No.
    EXPECT_EQ(std::vector<std::size_t>{script.Log().size()}, order.dialogsBefore);
    // No result had been handed to the display when the wait form came up.
    EXPECT_EQ(std::vector<std::size_t>{0}, order.handedBefore);
    EXPECT_EQ(1u, display.handed.size());
}

TEST_F(CustomProtocolTest, DosesOutsideTheirRangeOrNotNumbersAreAskedAgain) {
    // Limits are inclusive; each refused answer brings the same question back.
    InitialBolus("0.61");
    InitialBolus("-0.1");
    InitialBolus("");
    InitialBolus("0,3");
    InitialBolus("0.3 mg");
    InitialBolus("nan");
    InitialBolus("inf");
    InitialBolus("1e400");
    InitialBolus("0");
    InitialRate("1.01");
    InitialRate("abc");
    InitialRate("1.0");
    ModifyAgain(true);
    ChangeTime("5");
    ChangeBolus("5", "0.7");
    ChangeBolus("5", " 0.6");  // leading blanks are allowed
    ChangeRate("5", "2");
    ChangeRate("5", "0");
    ModifyAgain(false);
    ModifyProtocol();

    const TResultSeries dialog = *ResultSeries;
    // Without a bolus at minute 0 the infusion has had no time to act, so the first entry is
    // exactly 0.
    EXPECT_EQ(0, dialog.plasma[0]);
    EXPECT_EQ(0, inf_rate);

    // What was accepted: no initial bolus, 1.0 mg/kg per hour, 0.6 mg/kg at minute 5 with
    // the infusion stopped.
    TProtocolSchedule schedule{};
    schedule[0] = {true, 0, 70};
    schedule[5] = {true, 42, 0};
    RunCustomProtocol(schedule);
    ExpectSameRuns(0, 1, dialog, *ResultSeries);
}

TEST_F(CustomProtocolTest, ChangeTimeMustBeAWholeMinuteFromZeroTo120) {
    const TResultSeries preset = PresetSixSix();
    InitialBolus(std::nullopt);
    InitialRate(std::nullopt);
    ModifyAgain(true);
    for (const char* refused :
         {"-1", "121", "5.5", "five", "", "1e9", "-5", "5,0", "5 min", "nan", "inf", "1e400"}) {
        ChangeTime(refused);
    }
    ChangeTime("120");
    // Either dose would show if it were applied: the bolus alone would add 42 / 2.8 = 15 mg/l to
    // the last row.
    ChangeBolus("120", "0.6");
    ChangeRate("120", "1.0");
    ModifyAgain(false);
    ModifyProtocol();
    // Minute 120 is accepted but never applied.
    ExpectSameRuns(0, 1, preset, *ResultSeries);
    // The initial rate is still in force; the change at minute 120 would have left 70.
    EXPECT_EQ(42, inf_rate);
}

TEST_F(CustomProtocolTest, AWholeNumberWrittenWithAPointOrExponentIsThatMinute) {
    InitialBolus("0.6");
    InitialRate("0");
    ModifyAgain(true);
    ChangeTime("5.0");
    ChangeBolus("5", "0.3");
    ChangeRate("5", "0");
    ModifyAgain(true);
    ChangeTime(" 1e1");
    ChangeBolus("10", "0.3");
    ChangeRate("10", "0");
    ModifyAgain(true);
    ChangeTime("007");  // the caption names the minute without leading zeros
    ChangeBolus("7", "0");
    ChangeRate("7", "0");
    ModifyAgain(true);
    // Minute 10 is answered a second time with the same bolus. The schedule below has 21 mg there,
    // not 42, since answers for one minute replace each other and do not add up.
    ChangeTime("10");
    ChangeBolus("10", "0.3");
    ChangeRate("10", "0");
    ModifyAgain(false);
    ModifyProtocol();
    const TResultSeries dialog = *ResultSeries;

    TProtocolSchedule schedule{};
    schedule[0] = {true, 42, 0};
    schedule[5] = {true, 21, 0};
    schedule[7] = {true, 0, 0};
    schedule[10] = {true, 21, 0};
    RunCustomProtocol(schedule);
    ExpectSameRuns(0, 1, dialog, *ResultSeries);
}

TEST_F(CustomProtocolTest, LaterAnswersForTheSameMinuteReplaceEarlierOnes) {
    InitialBolus("0.6");
    InitialRate("0.6");
    Change("30", "0.6", "1.0");
    // The whole entry is replaced, so the earlier 42 mg bolus goes as well, and 0.2 mg/kg per hour
    // becomes 14 mg per hour.
    Change("30", "0", "0.2");
    Change("0", "0.3", "0");  // minute 0 replaces the initial bolus and rate
    ModifyAgain(false);
    ModifyProtocol();
    const TResultSeries dialog = *ResultSeries;

    TProtocolSchedule schedule{};
    schedule[0] = {true, 21, 0};
    schedule[30] = {true, 0, 14};
    RunCustomProtocol(schedule);
    ExpectSameRuns(0, 1, dialog, *ResultSeries);
    EXPECT_EQ(21 / 2.8, dialog.plasma[0]);
    // The rate left in force is that of the latest minute, 30, although the change for minute 0
    // was answered last.
    EXPECT_EQ(14, inf_rate);
}

TEST_F(CustomProtocolTest, CancellingAChangeGivesMinuteZeroWithNothing) {
    // Cancel accepts each default: minute 0, no bolus, no infusion, replacing the initial ones.
    InitialBolus("0.6");
    InitialRate("0.6");
    ModifyAgain(true);
    ChangeTime(std::nullopt);
    ChangeBolus("0", std::nullopt);
    ChangeRate("0", std::nullopt);
    ModifyAgain(false);
    ModifyProtocol();
    // A schedule that gives nothing is still run and handed to the display.
    ASSERT_EQ(1u, display.handed.size());
    for (int m = 0; m <= 120; ++m) {
        EXPECT_EQ(0, ResultSeries->plasma[m]) << m;
    }
    EXPECT_EQ(0, inf_rate);
}

TEST_F(CustomProtocolTest, TheDialogMakesANewRateSeries) {
    // A series marked at one entry, so that a reused object or copied values can be told from a
    // new, empty series.
    RateSeries = std::make_unique<TRateSeries>();
    (*RateSeries)[3] = 12.5;
    const TRateSeries* before = RateSeries.get();
    InitialBolus(std::nullopt);
    InitialRate(std::nullopt);
    ModifyAgain(false);
    ModifyProtocol();
    ASSERT_NE(nullptr, RateSeries);
    EXPECT_NE(before, RateSeries.get());
    EXPECT_EQ(0, (*RateSeries)[3]);
}

TEST_F(CustomProtocolTest, AnswersThatAreNeverValidEndWithTheScriptNotInALoop) {
    // The scripted platform throws once its answers run out, so a dialog that kept asking
    // ends the test instead of hanging it; nothing is run or shown.
    struct Case {
        const char* what;
        // Called only when its case comes up; queued all at once, the answers of one case would be
        // met by the questions of another.
        std::function<void()> answers;
    };
    const Case cases[] = {
        {"initial bolus", [this] { RefuseInitialBolus(); }},
        {"change time", [this] { RefuseChangeTime(); }},
        {"change rate", [this] { RefuseChangeRate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.answers();
        EXPECT_THROW(ModifyProtocol(), ScriptError);
        // Each queued answer was asked for before the throw, so the dialogue failed at the
        // intended question and not earlier.
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(display.calls.empty());
        EXPECT_TRUE(wait.events.empty());
    }
}

TEST_F(CustomProtocolTest, ABolusAtAMinuteShowsInThatMinutesEntry) {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 0, 0};
    schedule[45] = {true, 28, 7};
    // Differs from the 42 that a preset run leaves in dose and from the 28 mg scheduled here, so a
    // write of either would show.
    dose = 10;
    RunCustomProtocol(schedule);
    const TResultSeries& s = *ResultSeries;
    for (int m = 0; m < 45; ++m) {
        EXPECT_EQ(0, s.plasma[m]);
    }
    EXPECT_EQ(28 / 2.8, s.plasma[45]);
    // The bolus enters the plasma alone and reaches the deep compartment only in the steps that
    // follow.
    EXPECT_EQ(0, s.deep[45]);
    EXPECT_EQ(7, inf_rate);
    EXPECT_EQ(10, dose);  // the custom protocol leaves the bolus alone
}

}  // namespace
