// The schedule editor: its table's checks and messages, the rows in minute order with the
// minute-0 row fixed, the preview that changes nothing, Run as the custom protocol exactly as
// the question dialogue gives it, undo and redo, the CSV files, and its place on the main
// screen.
#include "protocols/ui/ScheduleEditor.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "display/AsciiFile.h"
#include "display/DbfFile.h"
#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ParameterCheck.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/BolusInfusion.h"
#include "protocols/CustomProtocol.h"
#include "protocols/PlotOnView.h"
#include "protocols/ProgramState.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"
#include "support/OtherScreen.h"

namespace {

// Waits up to a second for more runs to be handed over than before: a button pressed by its
// key clicks after a moment.
void WaitForMoreThan(const std::vector<uint8_t>& handed, std::size_t before) {
    // The vector is held by reference, so a run handed over while qWait lets Qt's events through
    // is seen at the next check, at most 20 ms later. After 50 rounds the wait ends without a
    // word, so a caller has to check the count itself.
    for (int waited = 0; waited < 1000 && handed.size() <= before; waited += 20) {
        QTest::qWait(20);
    }
}

// The same two prompts serve the initial dose and each later change; the minute stands in the
// dialog's title, as in "Bolus dose at 25 min.".
const char* const kBolusPrompt = "Enter bolus dose (mg/kg), 0..0.6 :";
const char* const kRatePrompt = "Enter infusion rate (mg/kg.hour) 0..1.0 :";
const char* const kCsvFilter = "CSV files (*.csv)|*.csv|All files|*.*";

// Binary mode leaves "\r\n" as it is, so a comparison covers the line ends too. A file that cannot
// be opened gives an empty string.
std::string ReadBytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Each test gets an editor of its own, apart from the one the main screen opens and
// ScheduleEditorIfMade() returns. Both preview in the same Form2, which is why TearDown sees to
// both.
class ScheduleEditorTest : public ShellTest {
  protected:
    // The shell and its started session come first and the editor last; TearDown goes the other
    // way round.
    void SetUp() override {
        ShellTest::SetUp();
        StartAgreed();
        editor = std::make_unique<TScheduleEditor>();
        table = editor->findChild<QTableWidget*>("ScheduleTable");
    }
    // The test's own editor is destroyed while the shell still stands. The main screen's editor
    // does not belong to the fixture, so it is hidden, not deleted, and it is null in a test that
    // did not open it.
    void TearDown() override {
        editor.reset();
        if (ScheduleEditorIfMade() != nullptr) {
            ScheduleEditorIfMade()->hide();
        }
        ShellTest::TearDown();
    }

    // A cell's text committed, as when the user leaves the cell after typing.
    void Commit(int row, int column, const QString& text) {
        // Setting an item's text emits the table's change signal, which is what the end of typing
        // in a cell does too. An accepted minute may move its row, so row numbers hold just for
        // the table as it stands at the call.
        table->item(row, column)->setText(text);
    }
    QPushButton* Button(const char* name) { return editor->findChild<QPushButton*>(name); }
    QAction* Action(const char* name) { return editor->findChild<QAction*>(name); }
    bool Marked(int row, int column) {
        return table->item(row, column)->background().style() != Qt::NoBrush;
    }

    // The table of the preview in the Display window; empty without a preview.
    static std::optional<decltype(TRun::rows)> PreviewRows() {
        // The rows are copied, so a value kept by a test stays as it was when the next edit
        // replaces the preview. An empty optional tells "no preview" from a preview with whatever
        // values.
        const TRun* preview = Form2->PreviewRun();
        return preview != nullptr ? std::optional(preview->rows) : std::nullopt;
    }
    // Whether the Display window previews the editor's schedule as it now stands.
    bool PreviewsTheRows() const {
        // The expected rows are computed afresh from the editor's schedule. A schedule that cannot
        // be run gives no run, hence false, and a missing preview compares unequal to the rows,
        // hence false as well.
        const std::optional<TRun> run = PreviewCustom(ToProtocolSchedule(editor->Rows()));
        return run && PreviewRows() == run->rows;
    }

    std::unique_ptr<TScheduleEditor> editor;
    // Owned by the editor, so it must not be used once the editor is reset.
    QTableWidget* table = nullptr;
};

TEST_F(ScheduleEditorTest, StartsWithTheDialoguesProposalAndSaysWhatIsAllowed) {
    // A row is minute, bolus in mg/kg, rate in mg/kg/h. The two 0.6 are also what the question
    // dialogue proposes for the initial bolus and rate.
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.6, 0.6}}));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "0");
    EXPECT_EQ(table->item(0, 1)->text(), "0.6");
    EXPECT_EQ(table->item(0, 2)->text(), "0.6");
    // With no cell refused, the message line states the limits; a refused cell puts its own reason
    // there instead.
    EXPECT_EQ(editor->Message(),
              "Minute a whole number from 0 to 119, bolus from 0 to 0.6 mg/kg, rate from 0 to "
              "1.0 mg/kg/h. The row of minute 0 stays; its bolus and rate may be 0.");
}

// Each edit on a table of rows at minutes 0 and 30: accepted edits change the schedule and
// preview it; a refused one keeps its text, is marked, says why, and the schedule and its
// preview stay.
TEST_F(ScheduleEditorTest, EveryCellIsCheckedAndARefusedOneIsMarkedAndExplained) {
    // The message decides which outcome a case expects: a text means refused, an empty one means
    // accepted. An accepted case with empty rows leaves the schedule equal to the start, as "0e5"
    // does in a bolus cell that already holds 0.
    struct Case {
        int row;
        int column;
        const char* text;
        ScheduleRows expected;  // empty when refused
        const char* message;    // when refused
    };
    // What the steps in the loop lead to: the added row starts at minute 1 with bolus 0 and the
    // rate 0.6 in force, and its minute is then set to 30.
    const ScheduleRows start = {{0, 0.6, 0.6}, {30, 0, 0.6}};
    // The values sit on both sides of each limit: 0.6 passes and 0.61 does not, 1.0 and 1.01, 119
    // and 120. Minute 1 is the lowest a second row can take, since 0 belongs to the first row.
    const Case cases[] = {
        {0, 1, "0", {{0, 0, 0.6}, {30, 0, 0.6}}, ""},
        {0, 1, "0.6", {}, ""},  // the same value: nothing to accept
        {1, 1, "0.6", {{0, 0.6, 0.6}, {30, 0.6, 0.6}}, ""},
        {1, 1, "0.61", {}, "Bolus from 0 to 0.6 mg/kg: 0.61 is more than 0.6."},
        {1, 1, "0e5", {}, ""},
        {1, 1, "zero", {}, "Bolus from 0 to 0.6 mg/kg: \"zero\" is not a number."},
        {0, 2, "1.0", {{0, 0.6, 1.0}, {30, 0, 0.6}}, ""},
        {0, 2, "0", {{0, 0.6, 0}, {30, 0, 0.6}}, ""},
        {0, 2, "1.01", {}, "Rate from 0 to 1.0 mg/kg/h: 1.01 is more than 1.0."},
        {1, 2, "-0.1", {}, "Rate from 0 to 1.0 mg/kg/h: -0.1 is less than 0."},
        {1, 0, "119", {{0, 0.6, 0.6}, {119, 0, 0.6}}, ""},
        {1, 0, "1", {{0, 0.6, 0.6}, {1, 0, 0.6}}, ""},
        {1,
         0,
         "120",
         {},
         "Minute a whole number from 0 to 119: 120 is the end of the run, where no change acts."},
        {1, 0, "7.5", {}, "Minute a whole number from 0 to 119: 7.5 is not a whole number."},
        {1, 0, "0", {}, "Minute 0 has a row already: one row per minute."},
        {1, 0, "", {}, "Minute a whole number from 0 to 119: the cell is empty."},
    };
    for (const Case& c : cases) {
        // A fresh editor for each case, so that neither an accepted value nor a mark left by one
        // case reaches the next. The fixture's own editor takes no part here.
        TScheduleEditor one;
        one.show();
        auto* cells = one.findChild<QTableWidget*>("ScheduleTable");
        one.AddRowClick();
        cells->item(1, 0)->setText("30");
        ASSERT_EQ(one.Rows(), start);
        // Taken before the edit under test, as a copy, to be compared after a refusal.
        const std::optional<decltype(TRun::rows)> before = PreviewRows();
        ASSERT_TRUE(before.has_value());

        cells->item(c.row, c.column)->setText(c.text);
        if (c.message[0] == '\0') {
            EXPECT_EQ(one.Rows(), c.expected.empty() ? start : c.expected) << c.text;
            // PreviewCustom computes the expected rows independently of the editor, so this finds
            // a preview that was not renewed after the edit as well as one made from the wrong
            // schedule.
            EXPECT_EQ(
                PreviewRows(),
                PreviewCustom(ToProtocolSchedule(c.expected.empty() ? start : c.expected))->rows)
                << c.text;
            EXPECT_FALSE(one.HasRefusedCells()) << c.text;
        } else {
            // After a refusal the cell and the schedule differ on purpose: the cell shows what was
            // typed, while Rows() and the preview hold the last schedule that passed the checks.
            EXPECT_EQ(one.Rows(), start) << c.text << ": the last valid schedule stays";
            EXPECT_EQ(PreviewRows(), before)
                << c.text << ": the plot keeps the last valid schedule";
            EXPECT_TRUE(one.HasRefusedCells()) << c.text;
            EXPECT_EQ(cells->item(c.row, c.column)->text(), c.text) << "never replaced";
            EXPECT_NE(cells->item(c.row, c.column)->background().style(), Qt::NoBrush) << c.text;
            EXPECT_EQ(one.Message(), c.message);
        }
    }
}

TEST_F(ScheduleEditorTest, RowsStayInMinuteOrderAndTheMinuteZeroRowStays) {
    editor->show();
    editor->AddRowClick();
    Commit(1, 0, "50");
    editor->AddRowClick();  // after the row of minute 50: at 51
    EXPECT_EQ(table->item(2, 0)->text(), "51");
    // The table sorts at once: minutes 0, 50, 51 become 0, 20, 50. The row just edited is now at
    // index 1, and an index kept from before the edit would name the row of minute 50.
    Commit(2, 0, "20");
    Commit(1, 1, "0.2");  // the row of minute 20 is now the second
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.6, 0.6}, {20, 0.2, 0.6}, {50, 0, 0.6}}));
    EXPECT_EQ(table->item(1, 0)->text(), "20");
    EXPECT_EQ(table->item(2, 0)->text(), "50");

    // The minute of the first row is fixed by the item's flags, so no typing can start there,
    // while its bolus stays open to change.
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    table->setCurrentCell(0, 1);
    EXPECT_FALSE(Button("RemoveRowButton")->isEnabled());
    // Called directly because click() on a disabled button does nothing. The handler has to keep
    // the minute-0 row by itself, and say why.
    editor->RemoveRowClick();
    EXPECT_EQ(editor->Rows().size(), 3u);
    EXPECT_EQ(editor->Message(),
              "The row of minute 0 stays: set its bolus and rate to 0 for no initial dose.");

    // The row of the current cell is the one removed, whichever column is current; here it is the
    // row of minute 20.
    table->setCurrentCell(1, 1);
    EXPECT_TRUE(Button("RemoveRowButton")->isEnabled());
    Button("RemoveRowButton")->click();
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.6, 0.6}, {50, 0, 0.6}}));
}

TEST_F(ScheduleEditorTest, ANewRowTakesTheRateInForceSoThatItChangesNothing) {
    editor->show();
    // With 0.3 in force from minute 0, the row added at minute 1 gets bolus 0 and rate 0.3. Had it
    // taken the proposal of 0.6 instead, merely adding it would have doubled the rate from minute
    // 1 on.
    Commit(0, 2, "0.3");
    editor->AddRowClick();
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.6, 0.3}, {1, 0, 0.3}}));
    const TRun* shown = Form2->PreviewRun();
    ASSERT_NE(shown, nullptr);
    const std::optional<TRun> without = PreviewCustom(ToProtocolSchedule({{0, 0.6, 0.3}}));
    // Exact equality is asked for: a change at minute 1 that gives no bolus and keeps the rate
    // must leave every value of the run as it is without that row.
    EXPECT_EQ(shown->rows, without->rows);
}

// The preview is in the Display window, marked there, while the run handed over, the current
// result, the rates and the dosing variables stay as they were until Run.
TEST_F(ScheduleEditorTest, ThePreviewChangesNothingUntilRun) {
    RunPreset(kSingleDosePreset);
    // 1.5 is above the 1.0 a rate cell accepts, so no edit below could leave inf_rate at this
    // value by chance.
    inf_rate = 1.5;
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    // A deep copy, so that later drawing in the Display window cannot change the picture kept for
    // comparison.
    const QImage picture = Form2->Picture().copy();
    editor->ShowBesideDisplay();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(PreviewsTheRows()) << "on opening";
    Commit(0, 1, "0.3");
    EXPECT_TRUE(PreviewsTheRows());
    editor->AddRowClick();
    EXPECT_TRUE(PreviewsTheRows());
    Commit(1, 1, "0.5");
    EXPECT_TRUE(PreviewsTheRows()) << "after each edit";
    ASSERT_NE(Form2->PreviewRun(), nullptr);
    // Form2 holds two runs at this point: the preview, a custom protocol, and the current run,
    // still the single dose handed over at the start. The checks below make sure that the first
    // has not taken the place of the second.
    EXPECT_EQ(Form2->PreviewRun()->protocol, kCustomProtocol);
    EXPECT_EQ(Form2->PreviewRun()->rows, PreviewCustom(ToProtocolSchedule(editor->Rows()))->rows);
    EXPECT_EQ(TakeProgramStateSnapshot(), before);
    EXPECT_EQ(Form2->Picture(), picture);
    EXPECT_EQ(Form2->CurrentRun()->protocol, kSingleDose);

    // Closing without Run drops the preview and leaves nothing else behind, so the snapshot from
    // before the editor was opened still matches.
    editor->close();
    EXPECT_EQ(Form2->PreviewRun(), nullptr);
    EXPECT_EQ(TakeProgramStateSnapshot(), before);
}

// What the question dialogue hands over for a schedule, the editor's Run hands over for the
// same schedule: the same protocol, series, picture, caption and files.
TEST_F(ScheduleEditorTest, RunGivesWhatTheQuestionDialogueGivesForTheSameSchedule) {
    LoadDataSet(kMarathe);
    // The answers make this schedule: minute 0 with bolus 0.4 and rate 0, minute 25 with 0.15 and
    // 0.35, minute 80 with 0 and 0.05. Each "Modify Protocol?" answered yes asks for one more
    // change, and the no at the end starts the run.
    script.ExpectInput("Initial Bolus dose", kBolusPrompt, "0.6", "0.4");
    script.ExpectInput("Initial Infusion rate", kRatePrompt, "0.6", "0");
    script.ExpectConfirm("Modify Protocol?", true);
    script.ExpectInput("Time to effect change", "Enter time ( min, 0..120 )", "0", "25");
    script.ExpectInput("Bolus dose at 25 min.", kBolusPrompt, "0", "0.15");
    script.ExpectInput("Infusion rate at 25 min.", kRatePrompt, "0", "0.35");
    script.ExpectConfirm("Modify Protocol?", true);
    script.ExpectInput("Time to effect change", "Enter time ( min, 0..120 )", "0", "80");
    script.ExpectInput("Bolus dose at 80 min.", kBolusPrompt, "0", "0");
    script.ExpectInput("Infusion rate at 80 min.", kRatePrompt, "0", "0.05");
    script.ExpectConfirm("Modify Protocol?", false);
    Screen1Form->inf_buttonClick();
    ASSERT_TRUE(ResultSeries && RateSeries);
    // Values are kept, not pointers: the next run handed over replaces the global series and
    // Form2's current run, and a pointer would then compare the second run with itself.
    const TResultSeries asked = *ResultSeries;
    const TRun askedRun = *Form2->CurrentRun();
    const QImage askedPicture = Form2->Picture().copy();
    const QString askedName = Form2->DocumentName();
    const std::string askedPdf = Form2->PdfName();
    const TPlotOnView askedView = plotOnView;
    const std::string askedAscii = AsciiFileText(asked);
    const std::string askedCsv = Form2->CsvText();
    const std::string dbf = (TempDir() / "asked.dbf").string();
    // The same fixed date goes into both DBF files; with the date of the day, a test running
    // across midnight could find the bytes different.
    WriteDbfFile(asked, dbf, QDate(2026, 12, 24));
    const double askedRate = inf_rate;
    const double askedDose = dose;

    // Everything between the two runs, so that nothing of the first is left to be found.
    RunPreset(kInfusionPresets[0]);
    // With the rate series gone and the rate at 0, the checks after Run can pass only if the
    // editor's run has set them again.
    RateSeries.reset();
    inf_rate = 0;

    editor->ShowBesideDisplay();
    // The same schedule by way of the cells. The third row needs no bolus typed because a new row
    // starts at 0, but its rate has to be typed: it takes over the rate in force, 0.35, where the
    // question dialogue proposes 0.
    Commit(0, 1, "0.4");
    Commit(0, 2, "0");
    editor->AddRowClick();
    Commit(1, 0, "25");
    Commit(1, 1, "0.15");
    Commit(1, 2, "0.35");
    editor->AddRowClick();
    Commit(2, 0, "80");
    Commit(2, 2, "0.05");
    // Counted just before the click, so that the check after it shows exactly one run handed over,
    // neither none nor two.
    const std::size_t handed = probe.protocols.size();
    Button("RunButton")->click();
    ASSERT_EQ(probe.protocols.size(), handed + 1);
    EXPECT_EQ(probe.protocols.back(), kCustomProtocol);
    ASSERT_TRUE(ResultSeries && RateSeries);
    EXPECT_EQ(*ResultSeries, asked);
    EXPECT_EQ(Form2->CurrentRun()->rows, askedRun.rows);
    EXPECT_EQ(Form2->CurrentRun()->dosing, askedRun.dosing);
    EXPECT_EQ(Form2->Picture(), askedPicture);
    EXPECT_EQ(Form2->DocumentName(), askedName);
    EXPECT_EQ(Form2->PdfName(), askedPdf);
    EXPECT_EQ(plotOnView, askedView);
    EXPECT_EQ(AsciiFileText(*ResultSeries), askedAscii);
    EXPECT_EQ(Form2->CsvText(), askedCsv);
    // The second DBF file gets a name of its own, so that both exist when their bytes are
    // compared.
    const std::string edited = (TempDir() / "edited.dbf").string();
    WriteDbfFile(*ResultSeries, edited, QDate(2026, 12, 24));
    EXPECT_EQ(ReadBytes(edited), ReadBytes(dbf));
    EXPECT_EQ(inf_rate, askedRate);
    EXPECT_EQ(dose, askedDose);
    EXPECT_EQ(Form2->PreviewRun(), nullptr) << "the run handed over ends the preview";
    EXPECT_TRUE(editor->isVisible()) << "the editor stays for the next change";
}

// Parameters the equations cannot use, and constants whose run overflows, are said under the
// table instead of a preview.
TEST_F(ScheduleEditorTest, APreviewThatCannotBeMadeIsExplainedUnderTheTable) {
    // A central volume of 0 is refused before any run is computed. The text comes from
    // UnusableParameterText, the same source the message under the table is compared with.
    v1 = 0;
    const std::optional<std::string> unusable = UnusableParameterText();
    ASSERT_TRUE(unusable.has_value());
    editor->ShowBesideDisplay();
    EXPECT_EQ(Form2->PreviewRun(), nullptr);
    EXPECT_EQ(editor->Message().toStdString(), *unusable);

    // Loading the set puts v1 back, so that the overflow from k10 is the one thing wrong. The
    // commit that follows makes the editor compute its preview again with the constants as they
    // are now.
    LoadDataSet(kDefaultHull);
    k10 = 1e6;
    Commit(0, 1, "0.5");
    EXPECT_EQ(Form2->PreviewRun(), nullptr);
    EXPECT_EQ(editor->Message(), QString(kRunOverflowText));
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.5, 0.6}})) << "the edit itself is kept";

    // The set's own k10 returns, and the next accepted edit brings back both the preview and the
    // text of the limits.
    LoadDataSet(kDefaultHull);
    Commit(0, 1, "0.4");
    EXPECT_TRUE(PreviewsTheRows());
    EXPECT_EQ(editor->Message().left(9), "Minute a ") << "what is allowed, once all is well";
}

TEST_F(ScheduleEditorTest, RunRefusesASchedulewithAMarkedCell) {
    // Running the last valid schedule would ignore what the marked cell shows, so Run refuses
    // altogether. The message joins a fixed sentence with the reason that belongs to the cell.
    editor->ShowBesideDisplay();
    Commit(0, 1, "0.9");
    const std::size_t handed = probe.protocols.size();
    script.ExpectMessage(
        "A marked cell is not part of the schedule: correct it, or undo, before running. "
        "Bolus from 0 to 0.6 mg/kg: 0.9 is more than 0.6.");
    editor->RunClick();
    EXPECT_EQ(probe.protocols.size(), handed);
}

TEST_F(ScheduleEditorTest, EnterRunsOutsideACellAndCommitsInsideOne) {
    editor->ShowBesideDisplay();
    // Keyboard focus needs an active window; without it the table would not get the focus the keys
    // below depend on.
    QApplication::setActiveWindow(editor.get());
    table->setFocus();
    table->setCurrentCell(0, 1);
    const std::size_t handed = probe.protocols.size();

    // This key both opens the cell's line edit and becomes its first character, so ".2" typed next
    // makes "0.2".
    QTest::keyClick(table, '0');  // any key starts editing the cell
    // The line edit exists just while a cell is being edited, so finding one shows that the key
    // has opened the cell.
    auto* line = table->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, ".2");
    QTest::keyClick(line, Qt::Key_Return);
    // Qt's item delegate commits the text in a queued call after Return, so events have to be
    // processed before Rows() is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.2, 0.6}}));
    EXPECT_EQ(probe.protocols.size(), handed) << "Enter in a cell only commits it";

    table->setFocus();
    // With no cell open, the same key reaches the Run button, whose click follows a moment later;
    // hence the wait before the count is checked.
    QTest::keyClick(table, Qt::Key_Return);
    WaitForMoreThan(probe.protocols, handed);
    ASSERT_EQ(probe.protocols.size(), handed + 1);
    EXPECT_EQ(probe.protocols.back(), kCustomProtocol);
    // The run contains the bolus committed above: its first plasma value is that of a preview of
    // minute 0 with bolus 0.2 and rate 0.6.
    EXPECT_EQ(ResultSeries->plasma[0],
              PreviewCustom(ToProtocolSchedule({{0, 0.2, 0.6}}))->rows[0][0]);
}

TEST_F(ScheduleEditorTest, AddRowPutsTheKeyboardInTheNewRowsMinute) {
    editor->ShowBesideDisplay();
    QTest::qWait(50);  // the Display window, shown for the preview, takes its activation first
    QApplication::setActiveWindow(editor.get());
    // QApplication::focusWidget() is null while no window of the program is active, and the keys
    // below are sent to whatever it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QPushButton* add = Button("AddRowButton");
    add->setFocus();
    const std::size_t handed = probe.protocols.size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // Add row from the keyboard
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->Rows().size(), 2U);
    // Minute 1 is the one after the row of minute 0. The current cell has to be this row's minute,
    // column 0, ready for typing over the proposal.
    EXPECT_EQ(editor->Rows()[1].minute, 1);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 0);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr) << "the minute cell is being edited";
    // A cell's line edit is a child of the table's viewport, and the viewport is a child of the
    // table; two steps up show that the focus is in this table and not in some other field.
    EXPECT_EQ(line->parentWidget()->parentWidget(), table);

    // What is typed goes to the focus, and Enter commits the cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A has selected the proposed 1, so 30 replaces it. Without the selection the digits
    // would join to 130 or 301, both past the limit of 119.
    QTest::keyClicks(QApplication::focusWidget(), "30");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->Rows().size(), 2U) << "Enter adds no row";
    EXPECT_EQ(editor->Rows()[1].minute, 30);
    EXPECT_EQ(probe.protocols.size(), handed) << "nor runs";
}

TEST_F(ScheduleEditorTest, OnlyRunTakesAltR) {
    // Collects the letter after each "&", in lower case, so that a letter used by two buttons is
    // found whatever the case of the captions.
    QString keys;
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        const QString text = button->text().toLower();
        EXPECT_EQ(text.contains("&r"), button->objectName() == "RunButton")
            << button->objectName().toStdString();
        // indexOf gives -1 for a caption without "&"; the assertion stops the test before such a
        // value is used as an index.
        const auto at = text.indexOf('&');
        ASSERT_GE(at, 0) << button->objectName().toStdString() << " has an Alt key";
        EXPECT_FALSE(keys.contains(text[at + 1])) << "Alt+" << text[at + 1].toLatin1() << " twice";
        keys += text[at + 1];
    }
    editor->ShowBesideDisplay();
    QApplication::setActiveWindow(editor.get());
    const std::size_t handed = probe.protocols.size();
    // Sent to the window and not to the button, so the key has to find Run as a shortcut. The
    // click comes after a moment, as with Enter, so the count is waited for.
    QTest::keyClick(editor.get(), Qt::Key_R, Qt::AltModifier);
    WaitForMoreThan(probe.protocols, handed);
    EXPECT_EQ(probe.protocols.size(), handed + 1);
}

TEST_F(ScheduleEditorTest, UndoAndRedoGoOverTheAcceptedEditsByKey) {
    editor->ShowBesideDisplay();
    QApplication::setActiveWindow(editor.get());
    table->setFocus();
    // Three accepted states are kept: bolus 0.6, bolus 0.1, and bolus 0.1 with a second row at
    // minute 1. Undo and redo below walk between them, one state for each press.
    const ScheduleRows first = editor->Rows();
    Commit(0, 1, "0.1");
    const ScheduleRows second = editor->Rows();
    editor->AddRowClick();
    const ScheduleRows third = editor->Rows();
    Commit(1, 2, "2");  // refused: not an accepted edit
    ASSERT_TRUE(editor->HasRefusedCells());

    // The focus is put back on the table before each press, so that the key reaches the editor's
    // undo and not that of a cell's line edit.
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Z, modifiers);
    };
    press(Qt::ControlModifier);  // the refused text goes first
    EXPECT_FALSE(editor->HasRefusedCells());
    // The first undo takes back no accepted edit: the refused "2" gives way to the 0.6 that the
    // schedule has held all along.
    EXPECT_EQ(table->item(1, 2)->text(), "0.6");
    EXPECT_EQ(editor->Rows(), third);
    press(Qt::ControlModifier);
    EXPECT_EQ(editor->Rows(), second);
    EXPECT_EQ(table->rowCount(), 1);
    press(Qt::ControlModifier);
    EXPECT_EQ(editor->Rows(), first);
    press(Qt::ControlModifier);  // nothing more to undo
    EXPECT_EQ(editor->Rows(), first);
    // The preview follows undo and redo like any other change of the schedule; it must not stay at
    // the state before the key was pressed.
    EXPECT_EQ(Form2->PreviewRun()->rows, PreviewCustom(ToProtocolSchedule(first))->rows);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->Rows(), second);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->Rows(), third);
    EXPECT_EQ(Form2->PreviewRun()->rows, PreviewCustom(ToProtocolSchedule(third))->rows);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->Rows(), third);

    // A new edit after an undo drops what could be redone.
    press(Qt::ControlModifier);
    // The undo went from the two-row schedule back to bolus 0.1 alone. The rate of 0.9 starts a
    // new branch from there, so the redo finds nothing and the second row does not return.
    Commit(0, 2, "0.9");
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.1, 0.9}}));
}

TEST_F(ScheduleEditorTest, InsideACellUndoActsOnItsText) {
    editor->ShowBesideDisplay();
    QApplication::setActiveWindow(editor.get());
    // Gives the schedule an edit that could be undone: if Ctrl+Z went past the open cell, the
    // bolus would return to 0.6 and the last check would fail.
    Commit(0, 1, "0.1");
    table->setFocus();
    table->setCurrentCell(0, 2);
    QTest::keyClicks(table, "0.45");
    auto* line = table->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->hasFocus());
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    // Only a change of the text is asked for, since how many typed characters one undo takes back
    // is up to QLineEdit.
    EXPECT_NE(line->text(), "0.45") << "the cell's own undo";
    EXPECT_EQ(editor->Rows(), (ScheduleRows{{0, 0.1, 0.6}})) << "the schedule's edits stay";
}

TEST_F(ScheduleEditorTest, SavesAndOpensTheScheduleAsCsv) {
    editor->ShowBesideDisplay();
    Commit(0, 1, "0.25");
    editor->AddRowClick();
    Commit(1, 0, "40");
    Commit(1, 2, "0.125");
    const ScheduleRows saved = editor->Rows();
    // Chosen without an extension; the editor adds ".csv", as the name read back below shows.
    const std::string name = (TempDir() / "plan").string();
    script.ExpectSaveDialog({kCsvFilter, "Save schedule", "schedule.csv"}, {true, name});
    Button("SaveButton")->click();
    // The file has a header line, one line per row in minute order, "\r\n" at each end and numbers
    // without padding: 0.25, not 0.250.
    EXPECT_EQ(ReadBytes(name + ".csv"),
              "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0,0.25,0.6\r\n40,0,0.125\r\n");

    // The table is made to differ from the file first, in a value and in the number of rows, so
    // that Open has something to bring back.
    Commit(0, 1, "0");
    editor->RemoveRowClick();
    // The name proposed is now the file just saved, no longer "schedule.csv".
    script.ExpectOpenDialog({kCsvFilter, "Open schedule", name + ".csv"}, {true, name + ".csv"});
    Button("OpenButton")->click();
    EXPECT_EQ(editor->Rows(), saved);
    EXPECT_EQ(Form2->PreviewRun()->rows, PreviewCustom(ToProtocolSchedule(saved))->rows);
    EXPECT_EQ(table->item(1, 2)->text(), "0.125");

    editor->UndoClick();  // opening is an edit like any other
    EXPECT_NE(editor->Rows(), saved);
}

// Whatever a bolus cell accepts is saved as a text that Open reads back to the same schedule,
// under a name kept byte for byte, also one that is not UTF-8.
TEST_F(ScheduleEditorTest, EveryAcceptedValueIsSavedAsATextThatOpensToTheSameSchedule) {
    struct Case {
        const char* typed;
        const char* shown;  // in the cell and the file
    };
    // The text shown is one that reads back as the same double, not always the one typed. 4.9e-324
    // is the smallest positive double and is written 5e-324; 5.9999999999999998e-1 is the same
    // double as 0.6; the sign of -0 is dropped.
    const Case cases[] = {
        {"1.2345678901234567e-47", "1.2345678901234567e-47"},
        {"1e-63", "1e-63"},
        {"4.9e-324", "5e-324"},
        {"1e-40", "1e-40"},
        {"-0", "0"},
        {"0.6", "0.6"},
        {"5.9999999999999998e-1", "0.6"},
    };
    editor->ShowBesideDisplay();
    // The first dialog proposes the default name, each later one the file of the case before; the
    // end of the loop carries the name on.
    std::string proposed = "schedule.csv";
    int n = 0;
    for (const Case& c : cases) {
        Commit(0, 1, c.typed);
        ASSERT_FALSE(editor->HasRefusedCells())
            << c.typed << ": " << editor->Message().toStdString();
        EXPECT_EQ(table->item(0, 1)->text(), c.shown);
        const ScheduleRows saved = editor->Rows();
        // -0 and 0 compare equal, so the sign has to be looked at by itself.
        EXPECT_FALSE(std::signbit(saved[0].bolusMgPerKg)) << c.typed;
        // The byte 0xFF does not occur in UTF-8, so a name that passed through a QString on its
        // way to the file would come out changed. The number keeps the files of the cases apart.
        const std::string name = (TempDir() / ("plan-" + std::to_string(++n) + "-\xFF")).string();
        script.ExpectSaveDialog({kCsvFilter, "Save schedule", proposed}, {true, name});
        Button("SaveButton")->click();
        // The message is a QString and cannot hold the odd byte, so the expected text goes through
        // the same conversion. The file itself is then read under the unconverted name.
        EXPECT_EQ(editor->Message().toStdString(),
                  "Saved " + QString::fromStdString(name).toStdString() + ".csv.");
        EXPECT_EQ(ReadBytes(name + ".csv"), "minute,bolus_mg_per_kg,rate_mg_per_kg_h\r\n0," +
                                                std::string(c.shown) + ",0.6\r\n");

        // Moves the cell away from the saved value, so that the checks after Open cannot pass on
        // what was there already.
        Commit(0, 1, "0.3");
        script.ExpectOpenDialog({kCsvFilter, "Open schedule", name + ".csv"},
                                {true, name + ".csv"});
        Button("OpenButton")->click();
        EXPECT_EQ(editor->Rows(), saved) << c.typed;
        // Compares the bits, because == would take -0 for 0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(editor->Rows()[0].bolusMgPerKg),
                  std::bit_cast<std::uint64_t>(saved[0].bolusMgPerKg))
            << c.typed;
        EXPECT_EQ(table->item(0, 1)->text(), c.shown);
        proposed = name + ".csv";
    }
}

// Opens a FIFO for writing after five seconds unless it has ended by then, so that a reader
// that waits for a writer ends.
class WriterAfterAWhile {
  public:
    // The thread starts in the initialiser list and looks at done_ every 10 ms, 500 times at most.
    // It reads fifo_ and done_ through this, so both must be ready before it starts; members are
    // initialised in the order of their declaration, which is why thread_ is declared last.
    explicit WriterAfterAWhile(std::string fifo)
        : fifo_(std::move(fifo)), thread_([this] {
              for (int waited = 0; waited < 5000 && !done_; waited += 10) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (!done_) {
                  // With O_NONBLOCK, opening for writing fails at once when nobody reads the FIFO,
                  // so this thread cannot hang in its turn. When a reader does wait, the open
                  // succeeds, and the close that follows gives the reader its end of file.
                  const int writer = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (writer >= 0) {
                      close(writer);
                  }
              }
          }) {}
    ~WriterAfterAWhile() {
        // The flag is set before the join, which then waits for little more than one 10 ms sleep.
        // The join cannot be left out: destroying a thread that is still joinable ends the
        // program.
        done_ = true;
        thread_.join();
    }
    // The running thread holds the address of this object, so a copy or a move would leave it with
    // the wrong one.
    WriterAfterAWhile(const WriterAfterAWhile&) = delete;
    WriterAfterAWhile& operator=(const WriterAfterAWhile&) = delete;

  private:
    std::string fifo_;
    // Written by the test's thread and read by the writer's, hence atomic.
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

// Opening what is not a regular file says why at once, and the table stays. A FIFO is given a
// writer after a few seconds, so that an editor that waits for one fails instead of hanging.
TEST_F(ScheduleEditorTest, OpeningAFifoOrAFolderSaysWhyAtOnceAndTheTableStays) {
    // All three names are paths that can be opened but are no regular files. The FIFO would keep a
    // reader waiting for a writer, and /dev/zero would give bytes without end.
    const std::string fifo = (TempDir() / "fifo.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (TempDir() / "folder.csv").string();
    std::filesystem::create_directory(folder);
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "Cannot read " + fifo + ": it is a FIFO (a named pipe), not a regular file."},
        {folder, "Cannot read " + folder + ": it is a folder."},
        {"/dev/zero", "Cannot read /dev/zero: it is a device, not a regular file."},
    };
    editor->ShowBesideDisplay();
    // A value other than the default, so that a table reset by the failed opening would be
    // noticed.
    Commit(0, 1, "0.3");
    const ScheduleRows before = editor->Rows();
    for (const auto& [name, message] : cases) {
        const auto start = std::chrono::steady_clock::now();
        {
            // Lives just for this block, so its thread has been joined before the time is taken.
            // It stands by for each case, though only the FIFO's could need it.
            const WriterAfterAWhile writer(fifo);
            script.ExpectOpenDialog({kCsvFilter, "Open schedule", "schedule.csv"}, {true, name});
            script.ExpectMessage(message);
            editor->OpenClick();
        }
        // Two seconds lie well below the five after which the writer comes: an editor that waited
        // for it would get its end of file, but too late to pass.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << name;
        EXPECT_EQ(editor->Rows(), before) << name;
    }
}

TEST_F(ScheduleEditorTest, AFileWithABadLineIsRefusedAndTheTableStays) {
    editor->ShowBesideDisplay();
    Commit(0, 1, "0.3");
    const ScheduleRows before = editor->Rows();
    const std::optional<decltype(TRun::rows)> previewBefore = PreviewRows();
    ASSERT_TRUE(previewBefore.has_value());
    const std::string bad = WriteFile("bad.csv",
                                      "minute,bolus_mg_per_kg,rate_mg_per_kg_h\n0,0.6,0.6\n"
                                      "10,0.2,0.6\n30,0.2,1.5\n");
    script.ExpectOpenDialog({kCsvFilter, "Open schedule", "schedule.csv"}, {true, bad});
    script.ExpectMessage(bad +
                         " is not a schedule file, and the table stays as it was: line 4: Rate "
                         "from 0 to 1.0 mg/kg/h: 1.5 is more than 1.0.");
    editor->OpenClick();
    EXPECT_EQ(editor->Rows(), before);
    EXPECT_EQ(PreviewRows(), previewBefore);
    // One undo goes from bolus 0.3 back to the default rows. Had the refused file left a step in
    // the history, this undo would have used it up and the 0.3 would still be there.
    editor->UndoClick();
    EXPECT_EQ(editor->Rows(), DefaultScheduleRows()) << "the undo history is as it was too";
}

// A Display window opened only for the preview closes with the editor; one that shows a run
// stays, maximised again when it was.
TEST_F(ScheduleEditorTest, ClosingPutsTheDisplayWindowBackAsItWas) {
    // Three rounds follow: a Display window opened just for the preview, one that gets a run while
    // the editor is open, and one that already shows a run, maximised, when the editor opens.
    ASSERT_FALSE(Form2->isVisible());
    editor->ShowBesideDisplay();
    EXPECT_TRUE(Form2->isVisible());
    editor->close();
    EXPECT_FALSE(Form2->isVisible());

    editor->ShowBesideDisplay();
    editor->RunClick();
    editor->close();
    EXPECT_TRUE(Form2->isVisible()) << "it shows the run handed over";
    EXPECT_TRUE(Form2->isMaximized()) << "as a run handed over shows it";

    // To stand beside the editor the Display window has to leave its maximised state; the editor
    // remembers that state and gives it back on closing.
    editor->ShowBesideDisplay();
    EXPECT_FALSE(Form2->isMaximized()) << "beside the editor";
    editor->close();
    EXPECT_TRUE(Form2->isMaximized());
}

// The editor and the preview share the screen side by side without covering each other, the
// Display window taking at least half of its width from 1024 pixels across (where the
// editor's controls leave it room), also when the editor was made as wide as the screen
// before; every button of the editor keeps its whole caption.
TEST_F(ScheduleEditorTest, TheEditorAndThePreviewShareTheScreenThePreviewAtLeastHalf) {
    RunPreset(kSingleDosePreset);
    // The hard case: an editor as wide as the screen has to be made narrower before the preview
    // can have its half.
    editor->resize(editor->screen()->availableGeometry().width(), editor->height());
    editor->ShowBesideDisplay();
    QCoreApplication::processEvents();
    const QRect area = editor->screen()->availableGeometry();
    // As the window manager frames them (offscreen, with the allowance made for a frame).
    const QRect preview = Form2->geometry().marginsAdded(WindowFrame(*Form2));
    // geometry() leaves out the title bar and borders, so they are added before the rectangles are
    // compared; otherwise two windows could pass while their frames overlap.
    const QRect beside = editor->geometry().marginsAdded(WindowFrame(*editor));
    // Turns a rectangle into text for the messages of the checks that fail.
    const auto place = [](const QRect& r) {
        return std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
               std::to_string(r.width()) + " x " + std::to_string(r.height());
    };
    if (area.width() >= 1024) {
        // Doubling the width avoids the rounding of a halved one: on a screen 1025 wide, 512 is
        // not enough and 513 is.
        EXPECT_GE(2 * preview.width(), area.width()) << place(preview) << " in " << place(area);
    }
    EXPECT_FALSE(preview.intersects(beside)) << place(preview) << " and " << place(beside);
    EXPECT_TRUE(area.contains(beside)) << place(beside) << " in " << place(area);
    EXPECT_TRUE(area.contains(preview)) << place(preview) << " in " << place(area);
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        // A push button's minimum size hint has room for its caption, so a narrower button would
        // cut the text.
        EXPECT_GE(button->width(), button->minimumSizeHint().width())
            << button->objectName().toStdString();
    }
    editor->close();
}

class ScheduleEditorOnOtherScreens : public ::testing::TestWithParam<OtherScreen> {};

TEST_P(ScheduleEditorOnOtherScreens, TheEditorAndThePreviewShareTheScreenThePreviewAtLeastHalf) {
    // The test above is named here as a string, so the compiler will not notice when one of the
    // two is renamed without the other.
    EXPECT_TRUE(PassesOnScreen(
        "ScheduleEditorTest.TheEditorAndThePreviewShareTheScreenThePreviewAtLeastHalf",
        GetParam()));
}

// 1024 is the smallest width for which the test asks for the preview's half, so the first screen
// checks the rule at its limit.
INSTANTIATE_TEST_SUITE_P(Screens, ScheduleEditorOnOtherScreens,
                         ::testing::Values(OtherScreen{{1024, 768}, 1},
                                           OtherScreen{{1920, 1080}, 1},
                                           OtherScreen{{1280, 1024}, 1.25}));

TEST_F(ScheduleEditorTest, HelpOpensTheScheduleSection) {
    // The expected call is scripted before the click that makes it, as with the dialogs in the
    // other tests.
    script.ExpectHelp(kHelpFile, "schedule");
    Button("HelpButton")->click();
}

// The main screen's "Schedule..." sits in the Dosing group's free cell, the size of its
// neighbours in that column, between Constant concentration and Test Routines in the tab
// order; Enter on it and the menu item open the editor.
TEST_F(ScheduleEditorTest, TheMainScreenOpensTheEditorFromItsButtonAndMenu) {
    TScreen1Form* screen = Screen1Form;
    QPushButton* button = screen->ScheduleButton;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Schedule...");
    EXPECT_EQ(button->parentWidget(), static_cast<QWidget*>(screen->GroupBoxDosing));
    EXPECT_EQ(button->geometry(), QRect(192, 128, 169, 25));
    // The size and place are also compared with the neighbours, so that moving the column without
    // this button fails here even if the fixed rectangle is adapted.
    EXPECT_EQ(button->size(), screen->inf5Button->size());
    EXPECT_EQ(button->y(), screen->constButton->y());
    EXPECT_EQ(button->x(), screen->inf5Button->x());
    EXPECT_EQ(TabOrderOf({screen->constButton, button, screen->Testbutton}),
              (std::vector<QWidget*>{screen->constButton, button, screen->Testbutton}));

    // Hands the Enter key straight to the form's handler, which returns true when it has dealt
    // with it. The editor it opens is the main screen's own, not the fixture's.
    EXPECT_TRUE(screen->return2key(button, Qt::Key_Return));
    ASSERT_NE(ScheduleEditorIfMade(), nullptr);
    EXPECT_TRUE(ScheduleEditorIfMade()->isVisible());
    EXPECT_NE(Form2->PreviewRun(), nullptr);
    ScheduleEditorIfMade()->close();
    EXPECT_EQ(Form2->PreviewRun(), nullptr);

    QAction* custom = screen->MenuItem("inf_buttonClick");
    QAction* item = screen->MenuItem("scheduleClick");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Schedule &editor...");
    // The menu is reached through the parent of the custom protocol's item, so the check follows
    // that item if it moves to another menu.
    QMenu* menu = qobject_cast<QMenu*>(custom->parent());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    const auto at = items.indexOf(custom);
    ASSERT_GE(at, 0);
    // Makes sure that an item follows before the next line reads it; the editor's item must come
    // directly after the custom protocol's.
    ASSERT_LT(at + 1, items.size());
    EXPECT_EQ(items[at + 1], item);
    // The editor was made by the button and closed since; the menu item has to show it again.
    item->trigger();
    EXPECT_TRUE(ScheduleEditorIfMade()->isVisible());
    ScheduleEditorIfMade()->close();
}

// Pictures of the editor beside the Display window, with a refused cell, for a look by eye:
// written when TENAVEX_SCREENSHOTS names a folder.
TEST_F(ScheduleEditorTest, Screenshots) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    const QString to(folder);
    RunPreset(kSingleDosePreset);
    Screen1Form->scheduleClick();
    TScheduleEditor& shown = *ScheduleEditorIfMade();
    auto* cells = shown.findChild<QTableWidget*>("ScheduleTable");
    shown.AddRowClick();
    cells->item(1, 0)->setText("30");
    cells->item(1, 1)->setText("0.2");
    shown.AddRowClick();
    cells->item(2, 0)->setText("60");
    cells->item(2, 2)->setText("0.2");
    // Gives the windows time to be placed and painted before the picture is taken.
    QTest::qWait(600);
    const QRect area = shown.screen()->availableGeometry();
    QPixmap screenShot =
        shown.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    // A platform may not let a program grab the screen, and the pixmap is then null; a picture of
    // the editor alone takes its place.
    if (screenShot.isNull()) {
        screenShot = shown.grab();
    }
    EXPECT_TRUE(screenShot.save(to + "/schedule-beside-display.png"));
    EXPECT_TRUE(shown.grab().save(to + "/schedule-editor.png"));
    SetZoom(Zoom::OfPercent(200));
    QTest::qWait(600);
    screenShot = shown.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    EXPECT_TRUE((screenShot.isNull() ? shown.grab() : screenShot)
                    .save(to + "/schedule-beside-display-zoom200.png"));
    // Back to the default zoom, so that the pictures of the refused cell are taken at the normal
    // size.
    SetZoom(Zoom());
    QTest::qWait(300);
    // 0.7 is over the bolus limit of 0.6, so the cell is marked and the reason appears under the
    // table.
    cells->item(2, 1)->setText("0.7");
    QTest::qWait(300);
    EXPECT_TRUE(shown.grab().save(to + "/schedule-editor-refused.png"));
    screenShot = shown.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    // No substitute is needed here when the screen cannot be grabbed, as the editor's own picture
    // has just been saved.
    if (!screenShot.isNull()) {
        EXPECT_TRUE(screenShot.save(to + "/schedule-refused-on-screen.png"));
    }
    // Takes back the refused text first, then closes the editor, which ends the preview, and hides
    // the Display window that the run has left open.
    shown.UndoClick();
    shown.close();
    Form2->hide();
}

}  // namespace
