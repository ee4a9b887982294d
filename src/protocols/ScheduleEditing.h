// The schedule editor's editing without its window: the rows, the texts its cells refused with
// the reason, undo and redo over the accepted edits, Add row and Remove row, and the line shown
// under the table. The window shows it and hands it each edit with its current cell.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocols/ScheduleFile.h"

// A cell of the table: its row (0 the row of minute 0) and column (ScheduleColumn).
struct ScheduleCell {
    int row = 0;
    int column = 0;

    bool operator==(const ScheduleCell&) const = default;
};

// What the window does to show an edit's outcome.
enum class ScheduleRefresh {
    Nothing,          // not even the line under the table
    Message,          // only the line under the table
    Table,            // the whole table, the current cell at Outcome::current
    TableAndPreview,  // the table, and a preview of the rows, which changed
};

class ScheduleEditing {
  public:
    struct Outcome {
        ScheduleRefresh refresh = ScheduleRefresh::Nothing;
        ScheduleCell current;  // for a refreshed table: a cell of it
    };
    // A text a cell refused, kept as typed (UTF-8), and why it was refused.
    struct Refused {
        std::string text;
        std::string reason;
    };

    // The dialogue's proposal, nothing to undo, Open and Save proposing "schedule.csv".
    ScheduleEditing();

    // The last valid schedule: what the preview shows, Run runs and Save writes.
    const ScheduleRows& Rows() const { return rows_; }
    bool HasRefusedCells() const { return !refused_.empty(); }
    // The text a cell refused, or null when it shows its value.
    const Refused* RefusedAt(ScheduleCell cell) const;
    // What a cell shows: its refused text, else its value as the file writes it.
    std::string CellText(ScheduleCell cell) const;
    // The minute of the first row stays.
    static bool IsFixed(ScheduleCell cell) { return cell.row == 0 && cell.column == 0; }

    // The line under the table with this cell current: why the cell was refused, else why
    // the first refused cell was, else the note of the last action, else what is allowed.
    std::string Message(ScheduleCell current) const;
    bool CanRemoveRow(int row) const { return row > 0 && row < static_cast<int>(rows_.size()); }
    // Undo takes back the refused texts first, then the accepted edits.
    bool CanUndo() const { return !undo_.empty() || !refused_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // A cell's text committed. A text the column's rule refuses (or the minute of another
    // row) is kept and marked, and the rows stay; an accepted one replaces the value, the row
    // moving to its minute's place with its marks.
    Outcome Edit(ScheduleCell cell, std::string_view text);
    // A row after the current one, at the next free minute above (else the nearest below),
    // with no bolus and the rate in force there: it changes nothing until it is edited.
    Outcome AddRow(ScheduleCell current);
    // The current row and its marks gone, the row before it current; never that of minute 0.
    Outcome RemoveRow(ScheduleCell current);
    Outcome Undo(ScheduleCell current);
    Outcome Redo(ScheduleCell current);

    // The name Open and Save propose, as bytes: a name need not be UTF-8.
    const std::string& FileName() const { return fileName_; }
    // The rows of a file opened: an edit like any other, the marks gone.
    Outcome Opened(ScheduleRows rows, std::string name, ScheduleCell current);
    // The rows were saved under this name.
    Outcome Saved(std::string name);
    // Why the rows cannot be run or saved ("running", "saving"), or empty when they can:
    // a marked cell is not part of them.
    std::string RefusedBefore(std::string_view doing) const;
    // A problem of the preview, said under the table until the next edit.
    void SetNote(std::string note) { note_ = std::move(note); }

  private:
    int MinuteOf(int row) const;
    int RowOf(int minute) const;
    ScheduleCell CellAt(int minute, int column) const;
    Outcome Accept(ScheduleRows rows, int currentMinute, int currentColumn);

    ScheduleRows rows_;
    // A refused text by the minute of its row (its last valid minute) and column.
    std::map<std::pair<int, int>, Refused> refused_;
    std::vector<ScheduleRows> undo_;
    std::vector<ScheduleRows> redo_;
    std::string fileName_ = "schedule.csv";
    std::string note_;  // a message of the last action, shown until the next
};
