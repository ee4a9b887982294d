// The schedule editor's editing without its window: typed texts accepted or kept and marked
// with their reason, rows kept in minute order with their marks, undo and redo over the
// accepted edits, Add row's minute and the rate it carries, Remove row never taking minute 0,
// and the line under the table.
#include "protocols/ScheduleEditing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

const char* const kAllowedLine =
    "Minute a whole number from 0 to 119, bolus from 0 to 0.6 mg/kg, rate from 0 to 1.0 "
    "mg/kg/h. The row of minute 0 stays; its bolus and rate may be 0.";

// An editing model holding these rows, as after opening them (a step that undo takes back).
ScheduleEditing Holding(const ScheduleRows& rows) {
    ScheduleEditing editing;
    editing.Opened(rows, "start.csv", {});
    return editing;
}

std::string Texts(const ScheduleEditing& editing) {
    std::string texts;
    for (int r = 0; r < static_cast<int>(editing.Rows().size()); ++r) {
        for (int c = 0; c < 3; ++c) {
            texts += editing.CellText({r, c});
            texts += c < 2 ? "," : ";";
        }
    }
    return texts;
}

TEST(ScheduleEditing, StartsWithTheDialoguesProposalAndSaysWhatIsAllowed) {
    const ScheduleEditing editing;
    EXPECT_EQ(editing.Rows(), DefaultScheduleRows());
    EXPECT_EQ(Texts(editing), "0,0.6,0.6;");
    EXPECT_EQ(editing.Message({0, 1}), kAllowedLine);
    EXPECT_EQ(editing.Message({-1, -1}), kAllowedLine);
    EXPECT_FALSE(editing.CanUndo());
    EXPECT_FALSE(editing.CanRedo());
    EXPECT_FALSE(editing.CanRemoveRow(0));
    EXPECT_EQ(editing.FileName(), "schedule.csv");
    EXPECT_TRUE(ScheduleEditing::IsFixed({0, 0}));
    EXPECT_FALSE(ScheduleEditing::IsFixed({0, 1}));
    EXPECT_FALSE(ScheduleEditing::IsFixed({1, 0}));
}

// Each text typed into a cell of rows at minutes 0, 30 and 60: an accepted one changes the
// rows (kept in minute order, the edited row current where it went) and asks for a preview; a
// refused one is kept as typed and marked with why, and the rows stay.
TEST(ScheduleEditing, ATypedTextIsAcceptedOrKeptAndMarkedWithItsReason) {
    struct Case {
        ScheduleCell cell;
        std::string_view text;
        ScheduleRows expected;  // empty when the rows stay
        ScheduleRefresh refresh;
        ScheduleCell current;
        const char* reason;  // when refused
    };
    const ScheduleRows start = {{0, 0.6, 0.6}, {30, 0, 0.6}, {60, 0.2, 0.1}};
    const Case cases[] = {
        {{0, 1},
         "0",
         {{0, 0, 0.6}, {30, 0, 0.6}, {60, 0.2, 0.1}},
         ScheduleRefresh::TableAndPreview,
         {0, 1},
         ""},
        {{2, 2},
         "1",
         {{0, 0.6, 0.6}, {30, 0, 0.6}, {60, 0.2, 1}},
         ScheduleRefresh::TableAndPreview,
         {2, 2},
         ""},
        {{1, 1},
         "6e-1",
         {{0, 0.6, 0.6}, {30, 0.6, 0.6}, {60, 0.2, 0.1}},
         ScheduleRefresh::TableAndPreview,
         {1, 1},
         ""},
        // The same value written otherwise: shown again as the table writes it, no new step.
        {{0, 1}, "0.60", {}, ScheduleRefresh::Table, {0, 1}, ""},
        {{1, 0}, "30", {}, ScheduleRefresh::Table, {1, 0}, ""},
        // A new minute moves the row to its place, and it stays current there.
        {{2, 0},
         "10",
         {{0, 0.6, 0.6}, {10, 0.2, 0.1}, {30, 0, 0.6}},
         ScheduleRefresh::TableAndPreview,
         {1, 0},
         ""},
        {{1, 0},
         "119",
         {{0, 0.6, 0.6}, {60, 0.2, 0.1}, {119, 0, 0.6}},
         ScheduleRefresh::TableAndPreview,
         {2, 0},
         ""},
        {{1, 0},
         "5e1",
         {{0, 0.6, 0.6}, {50, 0, 0.6}, {60, 0.2, 0.1}},
         ScheduleRefresh::TableAndPreview,
         {1, 0},
         ""},
        {{1, 1},
         "0.61",
         {},
         ScheduleRefresh::Table,
         {1, 1},
         "Bolus from 0 to 0.6 mg/kg: 0.61 is more than 0.6."},
        {{1, 1},
         "zero",
         {},
         ScheduleRefresh::Table,
         {1, 1},
         "Bolus from 0 to 0.6 mg/kg: \"zero\" is not a number."},
        {{2, 2},
         "-0.1",
         {},
         ScheduleRefresh::Table,
         {2, 2},
         "Rate from 0 to 1.0 mg/kg/h: -0.1 is less than 0."},
        {{0, 2},
         "1.01",
         {},
         ScheduleRefresh::Table,
         {0, 2},
         "Rate from 0 to 1.0 mg/kg/h: 1.01 is more than 1.0."},
        {{1, 0},
         "60",
         {},
         ScheduleRefresh::Table,
         {1, 0},
         "Minute 60 has a row already: one row per minute."},
        {{2, 0},
         "0",
         {},
         ScheduleRefresh::Table,
         {2, 0},
         "Minute 0 has a row already: one row per minute."},
        {{1, 0},
         "120",
         {},
         ScheduleRefresh::Table,
         {1, 0},
         "Minute a whole number from 0 to 119: 120 is the end of the run, where no change acts."},
        {{1, 0},
         "7.5",
         {},
         ScheduleRefresh::Table,
         {1, 0},
         "Minute a whole number from 0 to 119: 7.5 is not a whole number."},
        {{1, 0},
         "",
         {},
         ScheduleRefresh::Table,
         {1, 0},
         "Minute a whole number from 0 to 119: the cell is empty."},
        {{1, 1},
         "0\0.6"sv,
         {},
         ScheduleRefresh::Table,
         {1, 1},
         "Bolus from 0 to 0.6 mg/kg: \"0\\0.6\" is not a number."},
    };
    for (const Case& c : cases) {
        ScheduleEditing editing = Holding(start);
        const ScheduleEditing::Outcome outcome = editing.Edit(c.cell, c.text);
        EXPECT_EQ(outcome.refresh, c.refresh) << c.text;
        EXPECT_EQ(outcome.current, c.current) << c.text;
        if (c.reason[0] == '\0') {
            EXPECT_EQ(editing.Rows(), c.expected.empty() ? start : c.expected) << c.text;
            EXPECT_FALSE(editing.HasRefusedCells()) << c.text;
            EXPECT_EQ(editing.Message(outcome.current), kAllowedLine) << c.text;
        } else {
            EXPECT_EQ(editing.Rows(), start) << c.text << ": the last valid schedule stays";
            ASSERT_TRUE(editing.HasRefusedCells()) << c.text;
            EXPECT_EQ(editing.CellText(c.cell), c.text) << "kept as typed";
            const ScheduleEditing::Refused* refused = editing.RefusedAt(c.cell);
            ASSERT_NE(refused, nullptr) << c.text;
            EXPECT_EQ(refused->reason, c.reason);
            EXPECT_EQ(editing.Message(c.cell), c.reason);
            EXPECT_EQ(editing.RefusedAt({c.cell.row, (c.cell.column + 1) % 3}), nullptr)
                << c.text << ": only that cell is marked";
            EXPECT_EQ(editing.RefusedBefore("running"),
                      "A marked cell is not part of the schedule: correct it, or undo, before "
                      "running. " +
                          std::string(c.reason));
        }
    }
}

// A row's marks go where its minute takes it, and a mark is put right by a text accepted in
// its cell, leaving the others.
TEST(ScheduleEditing, MarksMoveWithTheirRowAndGoWhenTheCellIsPutRight) {
    ScheduleEditing editing = Holding({{0, 0.6, 0.6}, {30, 0, 0.6}, {60, 0.2, 0.1}});
    editing.Edit({1, 1}, "0.9");
    editing.Edit({1, 2}, "x");
    editing.Edit({2, 1}, "-1");
    editing.Edit({1, 0}, "90");  // the row of minute 30 goes last, its marks with it
    EXPECT_EQ(editing.Rows(), (ScheduleRows{{0, 0.6, 0.6}, {60, 0.2, 0.1}, {90, 0, 0.6}}));
    EXPECT_EQ(Texts(editing), "0,0.6,0.6;60,-1,0.1;90,0.9,x;");
    EXPECT_EQ(editing.RefusedAt({1, 2}), nullptr);
    // Elsewhere than a marked cell the line tells the first marked cell's reason, by minute.
    EXPECT_EQ(editing.Message({0, 1}), "Bolus from 0 to 0.6 mg/kg: -1 is less than 0.");
    EXPECT_EQ(editing.Message({2, 2}), "Rate from 0 to 1.0 mg/kg/h: \"x\" is not a number.");

    editing.Edit({1, 1}, "0.3");
    editing.Edit({2, 2}, "0.5");
    EXPECT_EQ(Texts(editing), "0,0.6,0.6;60,0.3,0.1;90,0.9,0.5;");
    EXPECT_EQ(editing.Message({0, 1}), "Bolus from 0 to 0.6 mg/kg: 0.9 is more than 0.6.");
    EXPECT_EQ(editing.RefusedBefore("saving"),
              "A marked cell is not part of the schedule: correct it, or undo, before saving. "
              "Bolus from 0 to 0.6 mg/kg: 0.9 is more than 0.6.");
    editing.Edit({2, 1}, "0");
    EXPECT_FALSE(editing.HasRefusedCells());
    EXPECT_EQ(editing.RefusedBefore("saving"), "");
    EXPECT_EQ(editing.Rows(), (ScheduleRows{{0, 0.6, 0.6}, {60, 0.3, 0.1}, {90, 0, 0.5}}));
}

// Sequences of edits, undo and redo, from the dialogue's proposal: after each step the rows,
// whether a cell is marked, what undo and redo can do, and what the window refreshes.
TEST(ScheduleEditing, UndoTakesBackTheMarksFirstThenTheAcceptedEditsAndRedoGivesThemAgain) {
    enum class Do { Edit, Add, Remove, Undo, Redo };
    struct Step {
        Do action;
        ScheduleCell cell;
        const char* text;
        ScheduleRows rows;
        bool marked;
        bool canUndo;
        bool canRedo;
        ScheduleRefresh refresh;
    };
    const ScheduleRows a = {{0, 0.6, 0.6}};
    const ScheduleRows b = {{0, 0.1, 0.6}};
    const ScheduleRows c = {{0, 0.1, 0.6}, {1, 0, 0.6}};
    const ScheduleRows d = {{0, 0.1, 0.9}};
    using R = ScheduleRefresh;
    const std::vector<std::vector<Step>> sequences = {
        {
            {Do::Undo, {0, 1}, "", a, false, false, false, R::Nothing},
            {Do::Redo, {0, 1}, "", a, false, false, false, R::Nothing},
            {Do::Edit, {0, 1}, "0.1", b, false, true, false, R::TableAndPreview},
            {Do::Add, {0, 1}, "", c, false, true, false, R::TableAndPreview},
            {Do::Edit, {1, 2}, "2", c, true, true, false, R::Table},  // refused: no step
            {Do::Edit, {1, 1}, "0.7", c, true, true, false, R::Table},
            {Do::Undo, {1, 2}, "", c, false, true, false, R::Table},  // both marks go first
            {Do::Undo, {1, 2}, "", b, false, true, true, R::TableAndPreview},
            {Do::Undo, {0, 1}, "", a, false, false, true, R::TableAndPreview},
            {Do::Undo, {0, 1}, "", a, false, false, true, R::Nothing},
            {Do::Redo, {0, 1}, "", b, false, true, true, R::TableAndPreview},
            {Do::Redo, {0, 1}, "", c, false, true, false, R::TableAndPreview},
            {Do::Redo, {0, 1}, "", c, false, true, false, R::Nothing},
        },
        {
            // A new edit after an undo drops what could be redone; an edit that changes
            // nothing is no step and keeps it.
            {Do::Edit, {0, 1}, "0.1", b, false, true, false, R::TableAndPreview},
            {Do::Add, {0, 1}, "", c, false, true, false, R::TableAndPreview},
            {Do::Undo, {0, 1}, "", b, false, true, true, R::TableAndPreview},
            {Do::Edit, {0, 1}, "0.100", b, false, true, true, R::Table},
            {Do::Edit, {0, 2}, "0.9", d, false, true, false, R::TableAndPreview},
            {Do::Redo, {0, 1}, "", d, false, true, false, R::Nothing},
            {Do::Undo, {0, 1}, "", b, false, true, true, R::TableAndPreview},
            {Do::Undo, {0, 1}, "", a, false, false, true, R::TableAndPreview},
        },
        {
            // Redo puts marked texts away; removing a row is a step like any other.
            {Do::Add,
             {0, 1},
             "",
             {{0, 0.6, 0.6}, {1, 0, 0.6}},
             false,
             true,
             false,
             R::TableAndPreview},
            {Do::Remove, {1, 2}, "", a, false, true, false, R::TableAndPreview},
            {Do::Undo,
             {0, 2},
             "",
             {{0, 0.6, 0.6}, {1, 0, 0.6}},
             false,
             true,
             true,
             R::TableAndPreview},
            {Do::Edit, {1, 1}, "1", {{0, 0.6, 0.6}, {1, 0, 0.6}}, true, true, true, R::Table},
            {Do::Redo, {1, 1}, "", a, false, true, false, R::TableAndPreview},
            {Do::Undo,
             {0, 1},
             "",
             {{0, 0.6, 0.6}, {1, 0, 0.6}},
             false,
             true,
             true,
             R::TableAndPreview},
        },
    };
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        ScheduleEditing editing;
        for (std::size_t i = 0; i < sequences[s].size(); ++i) {
            const Step& step = sequences[s][i];
            ScheduleEditing::Outcome outcome;
            switch (step.action) {
                case Do::Edit:
                    outcome = editing.Edit(step.cell, step.text);
                    break;
                case Do::Add:
                    outcome = editing.AddRow(step.cell);
                    break;
                case Do::Remove:
                    outcome = editing.RemoveRow(step.cell);
                    break;
                case Do::Undo:
                    outcome = editing.Undo(step.cell);
                    break;
                case Do::Redo:
                    outcome = editing.Redo(step.cell);
                    break;
            }
            const std::string where =
                "sequence " + std::to_string(s + 1) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(editing.Rows(), step.rows) << where;
            EXPECT_EQ(editing.HasRefusedCells(), step.marked) << where;
            EXPECT_EQ(editing.CanUndo(), step.canUndo) << where;
            EXPECT_EQ(editing.CanRedo(), step.canRedo) << where;
            EXPECT_EQ(outcome.refresh, step.refresh) << where;
        }
    }
}

// Undo and redo keep the current row where the rows still have it, else go to the first row;
// the column stays, brought into the table.
TEST(ScheduleEditing, UndoAndRedoKeepTheCurrentRowWhereItStillIs) {
    ScheduleEditing editing = Holding({{0, 0.6, 0.6}, {30, 0, 0.6}, {60, 0.2, 0.1}});
    editing.RemoveRow({2, 1});
    EXPECT_EQ(editing.Undo({1, 2}).current, (ScheduleCell{1, 2}));
    EXPECT_EQ(editing.Redo({2, 1}).current, (ScheduleCell{0, 1})) << "row 2 is gone again";
    EXPECT_EQ(editing.Undo({-1, -1}).current, (ScheduleCell{0, 0}));
    editing.Edit({1, 1}, "9");
    EXPECT_EQ(editing.Undo({1, 7}).current, (ScheduleCell{1, 2}));
}

// Add row: the first free minute after the current row's, else the nearest free one before it
// (never 0), with no bolus and the rate in force at that minute, the new row's minute current.
TEST(ScheduleEditing, AddRowTakesTheNextFreeMinuteAndTheRateInForceThere) {
    ScheduleRows full;
    for (int m = 0; m <= kLastScheduleMinute; ++m) {
        full.push_back({m, 0, m / 100.0});
    }
    ScheduleRows fullBut50 = full;
    fullBut50.erase(fullBut50.begin() + 50);
    ScheduleRows fullBut1 = full;
    fullBut1.erase(fullBut1.begin() + 1);
    struct Case {
        ScheduleRows rows;
        int currentRow;
        int minute;  // -1: none is free
        double rate;
    };
    const Case cases[] = {
        {{{0, 0.6, 0.3}}, 0, 1, 0.3},
        {{{0, 0.6, 0.3}}, -1, 1, 0.3},  // no current row: after minute 0
        {{{0, 0.6, 0.3}, {40, 0, 0.5}}, 1, 41, 0.5},
        {{{0, 0.6, 0.3}, {40, 0, 0.5}}, 0, 1, 0.3},
        // Taken minutes are passed over; the rate is the one in force at the new minute, not
        // the current row's.
        {{{0, 0.6, 0.3}, {10, 0, 0.1}, {11, 0.2, 0.2}, {12, 0, 0.4}}, 1, 13, 0.4},
        {{{0, 0.6, 0.3}, {10, 0, 0.1}, {11, 0.2, 0.2}, {30, 0, 0.4}}, 1, 12, 0.2},
        {{{0, 0.6, 0.3}, {118, 0, 0.7}}, 1, 119, 0.7},
        // At the last minute the search turns back.
        {{{0, 0.6, 0.3}, {119, 0, 0.8}}, 1, 118, 0.3},
        {{{0, 0.6, 0.3}, {117, 0, 0.7}, {118, 0, 0.75}, {119, 0, 0.8}}, 3, 116, 0.3},
        {fullBut50, 118, 50, 0.49},
        {fullBut1, 50, 1, 0},
        {full, 60, -1, 0},
    };
    for (const Case& c : cases) {
        ScheduleEditing editing = Holding(c.rows);
        const ScheduleEditing::Outcome outcome = editing.AddRow({c.currentRow, 2});
        const std::string where =
            std::to_string(c.rows.size()) + " rows, current row " + std::to_string(c.currentRow);
        if (c.minute < 0) {
            EXPECT_EQ(outcome.refresh, ScheduleRefresh::Message) << where;
            EXPECT_EQ(editing.Rows(), c.rows) << where;
            EXPECT_EQ(editing.Message({c.currentRow, 2}), "Every minute from 0 to 119 has a row.");
            continue;
        }
        ScheduleRows expected = c.rows;
        expected.push_back({c.minute, 0, c.rate});
        std::sort(expected.begin(), expected.end(),
                  [](const ScheduleRow& x, const ScheduleRow& y) { return x.minute < y.minute; });
        EXPECT_EQ(editing.Rows(), expected) << where;
        EXPECT_EQ(outcome.refresh, ScheduleRefresh::TableAndPreview) << where;
        ASSERT_GE(outcome.current.row, 0) << where;
        EXPECT_EQ(editing.Rows()[outcome.current.row].minute, c.minute) << where;
        EXPECT_EQ(outcome.current.column, 0) << where;
        EXPECT_EQ(editing.Message(outcome.current), "Row added at minute " +
                                                        std::to_string(c.minute) +
                                                        ": it changes nothing until you edit it.");
    }
}

// Remove row: never the row of minute 0 (nor a row that is not there), the row before the
// removed one current afterwards, the removed row's marks gone with it and the others kept.
TEST(ScheduleEditing, RemoveRowKeepsMinuteZeroAndTakesTheRowsMarksWithIt) {
    const ScheduleRows start = {{0, 0.6, 0.6}, {30, 0, 0.6}, {60, 0.2, 0.1}};
    for (const int row : {0, -1, 3}) {
        ScheduleEditing editing = Holding(start);
        EXPECT_FALSE(editing.CanRemoveRow(row)) << row;
        EXPECT_EQ(editing.RemoveRow({row, 1}).refresh, ScheduleRefresh::Message) << row;
        EXPECT_EQ(editing.Rows(), start) << row;
        EXPECT_EQ(editing.Message({row, 1}),
                  "The row of minute 0 stays: set its bolus and rate to 0 for no initial dose.");
    }
    struct Case {
        int row;
        ScheduleRows expected;
        ScheduleCell current;
        const char* message;
    };
    const Case cases[] = {
        {1, {{0, 0.6, 0.6}, {60, 0.2, 0.1}}, {0, 2}, "Row of minute 30 removed."},
        {2, {{0, 0.6, 0.6}, {30, 0, 0.6}}, {1, 2}, "Row of minute 60 removed."},
    };
    for (const Case& c : cases) {
        ScheduleEditing editing = Holding(start);
        EXPECT_TRUE(editing.CanRemoveRow(c.row));
        editing.Edit({1, 1}, "0.9");
        editing.Edit({2, 2}, "5");
        const ScheduleEditing::Outcome outcome = editing.RemoveRow({c.row, 2});
        EXPECT_EQ(editing.Rows(), c.expected) << c.row;
        EXPECT_EQ(outcome.refresh, ScheduleRefresh::TableAndPreview) << c.row;
        EXPECT_EQ(outcome.current, c.current) << c.row;
        EXPECT_EQ(Texts(editing), c.row == 1 ? "0,0.6,0.6;60,0.2,5;" : "0,0.6,0.6;30,0.9,0.6;");
        EXPECT_EQ(editing.Message(outcome.current),
                  c.row == 1 ? "Rate from 0 to 1.0 mg/kg/h: 5 is more than 1.0."
                             : "Bolus from 0 to 0.6 mg/kg: 0.9 is more than 0.6.")
            << "the other row's mark stays";
    }
    ScheduleEditing editing = Holding(start);
    editing.Edit({1, 1}, "0.9");
    editing.RemoveRow({1, 0});
    EXPECT_FALSE(editing.HasRefusedCells()) << "the only mark went with its row";
    EXPECT_EQ(editing.Message({0, 1}), "Row of minute 30 removed.");
}

// The line under the table: a note lasts until the next edit, a marked cell's reason comes
// before it, and opening and saving name the file that Open and Save propose next.
TEST(ScheduleEditing, TheLineUnderTheTableAndTheFileNameFollowTheLastAction) {
    ScheduleEditing editing;
    editing.SetNote("The preview cannot be made.");
    EXPECT_EQ(editing.Message({0, 1}), "The preview cannot be made.");
    editing.Edit({0, 1}, "0.7");
    EXPECT_EQ(editing.Message({0, 2}), "Bolus from 0 to 0.6 mg/kg: 0.7 is more than 0.6.");
    editing.Edit({0, 1}, "0.5");
    EXPECT_EQ(editing.Message({0, 1}), kAllowedLine) << "the note went with the edit";

    EXPECT_EQ(editing.Saved("/tmp/plan.csv").refresh, ScheduleRefresh::Message);
    EXPECT_EQ(editing.FileName(), "/tmp/plan.csv");
    EXPECT_EQ(editing.Message({0, 1}), "Saved /tmp/plan.csv.");

    // Opening the rows held already is no step; it still puts marks away.
    editing.Edit({0, 2}, "2");
    ScheduleEditing::Outcome outcome = editing.Opened({{0, 0.5, 0.6}}, "same\xFF.csv", {0, 2});
    EXPECT_EQ(outcome.refresh, ScheduleRefresh::Table);
    EXPECT_EQ(outcome.current, (ScheduleCell{0, 2}));
    EXPECT_FALSE(editing.HasRefusedCells());
    EXPECT_EQ(editing.FileName(), "same\xFF.csv");
    EXPECT_EQ(editing.Message({0, 1}), "Opened same\xFF.csv.");
    editing.Undo({0, 1});
    EXPECT_EQ(editing.Rows(), DefaultScheduleRows()) << "only the edit was undone";

    outcome = editing.Opened({{0, 0, 0}, {5, 0.1, 0.2}}, "other.csv", {0, 2});
    EXPECT_EQ(outcome.refresh, ScheduleRefresh::TableAndPreview);
    EXPECT_EQ(outcome.current, (ScheduleCell{0, 1}));
    EXPECT_EQ(Texts(editing), "0,0,0;5,0.1,0.2;");
    editing.Undo({0, 1});
    EXPECT_EQ(editing.Rows(), DefaultScheduleRows()) << "opening is an edit like any other";
    EXPECT_EQ(editing.FileName(), "other.csv") << "the name stays";
}

}  // namespace
