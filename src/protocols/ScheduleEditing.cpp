/*
 * Holds the schedule as rows sorted by minute, one row per minute, and answers each action with
 * what to redraw and which cell is current. A change is made on a copy of the rows and goes
 * through Accept, which puts the old rows on the undo stack and empties the redo stack; Undo and
 * Redo move whole row lists between the two. Refused texts are kept apart, keyed by minute and
 * column, so the rows hold only accepted values. Because the keys are minutes, code that moves,
 * removes or replaces rows must also move or clear the marks.
 */
#include "protocols/ScheduleEditing.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kColumns = 3;

constexpr const char* kAllowedLine =
    "Minute a whole number from 0 to 119, bolus from 0 to 0.6 mg/kg, rate from 0 to 1.0 "
    "mg/kg/h. The row of minute 0 stays; its bolus and rate may be 0.";

void SortByMinute(ScheduleRows& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const ScheduleRow& a, const ScheduleRow& b) {
        return a.minute < b.minute;
    });
}

bool HasMinute(const ScheduleRows& rows, int minute) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ScheduleRow& r) { return r.minute == minute; });
}

// The last row at or before the minute wins, which relies on the rows being sorted. With 0.6 at
// minute 0 and 0.3 at minute 30, minute 29 gives 0.6 and minute 31 gives 0.3.
double RateAtMinute(const ScheduleRows& rows, int minute) {
    double rate = 0;
    for (const ScheduleRow& row : rows) {
        if (row.minute <= minute) {
            rate = row.rateMgPerKgPerHour;
        }
    }
    return rate;
}

}  // namespace

ScheduleEditing::ScheduleEditing() : rows_(DefaultScheduleRows()) {}

// A row outside the table counts as minute 0, so callers need not check the current cell first.
int ScheduleEditing::MinuteOf(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].minute : 0;
}

// A minute without a row gives row 0, so the result is a valid row as long as the table has one.
int ScheduleEditing::RowOf(int minute) const {
    int found = 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        if (rows_[r].minute == minute) {
            found = r;
        }
    }
    return found;
}

ScheduleCell ScheduleEditing::CellAt(int minute, int column) const {
    return {RowOf(minute), std::clamp(column, 0, kColumns - 1)};
}

// Looked up by the row's minute, not its number, so a mark stays with its row when sorting or
// adding rows shifts the numbers.
const ScheduleEditing::Refused* ScheduleEditing::RefusedAt(ScheduleCell cell) const {
    if (cell.row < 0 || cell.row >= static_cast<int>(rows_.size())) {
        return nullptr;
    }
    const auto found = refused_.find({rows_[cell.row].minute, cell.column});
    return found != refused_.end() ? &found->second : nullptr;
}

std::string ScheduleEditing::CellText(ScheduleCell cell) const {
    if (const Refused* refused = RefusedAt(cell)) {
        return refused->text;
    }
    if (cell.row < 0 || cell.row >= static_cast<int>(rows_.size())) {
        return {};
    }
    const ScheduleRow& row = rows_[cell.row];
    switch (cell.column) {
        case 0:
            return std::to_string(row.minute);
        case 1:
            return ScheduleNumberText(row.bolusMgPerKg);
        default:
            return ScheduleNumberText(row.rateMgPerKgPerHour);
    }
}

std::string ScheduleEditing::Message(ScheduleCell current) const {
    if (const Refused* refused = RefusedAt(current)) {
        return refused->reason;
    }
    // The map is ordered by minute, then column, so the first entry is the topmost marked cell,
    // and the leftmost within its row.
    if (!refused_.empty()) {
        return refused_.begin()->second.reason;
    }
    return note_.empty() ? kAllowedLine : note_;
}

ScheduleEditing::Outcome ScheduleEditing::Accept(ScheduleRows rows, int currentMinute,
                                                 int currentColumn) {
    // The old rows are moved away here and replaced two lines below; CellAt must come after that,
    // as it searches the new rows.
    undo_.push_back(std::move(rows_));
    redo_.clear();
    rows_ = std::move(rows);
    return {ScheduleRefresh::TableAndPreview, CellAt(currentMinute, currentColumn)};
}

ScheduleEditing::Outcome ScheduleEditing::Edit(ScheduleCell cell, std::string_view text) {
    if (cell.row < 0 || cell.row >= static_cast<int>(rows_.size()) || cell.column < 0 ||
        cell.column >= kColumns) {
        return {};
    }
    const int minute = rows_[cell.row].minute;
    note_.clear();
    double value = 0;
    std::optional<std::string> error =
        ReadScheduleCell(static_cast<ScheduleColumn>(cell.column), text, value);
    // Exact for the minute column, where only whole numbers are accepted; for the other columns
    // the result is not used.
    const int newMinute = static_cast<int>(value);
    // A row may keep its own minute: typing 30 again in the row of minute 30 is no duplicate.
    if (!error && cell.column == 0 && newMinute != minute && HasMinute(rows_, newMinute)) {
        error = DuplicateMinuteText(newMinute);
    }
    if (error) {
        // Kept as typed and marked; the schedule and its preview stay as they were.
        refused_[{minute, cell.column}] = {std::string(text), std::move(*error)};
        return {ScheduleRefresh::Table, CellAt(minute, cell.column)};
    }
    // An accepted text removes the cell's mark even if the value turns out unchanged.
    refused_.erase({minute, cell.column});
    ScheduleRows rows = rows_;
    ScheduleRow& changed = rows[static_cast<std::size_t>(cell.row)];
    int currentMinute = minute;
    if (cell.column == 0) {
        changed.minute = newMinute;
        // The marks of the bolus and rate cells are keyed by the old minute. When a row goes from
        // 30 to 45, a mark at (30, 2) becomes (45, 2); left behind, it would block running and
        // saving with no cell to show it.
        currentMinute = newMinute;
        // The row's other refused texts move with it.
        for (int c = 1; c < kColumns; ++c) {
            const auto found = refused_.find({minute, c});
            if (found != refused_.end()) {
                Refused moved = std::move(found->second);
                refused_.erase(found);
                refused_[{newMinute, c}] = std::move(moved);
            }
        }
    } else if (cell.column == 1) {
        changed.bolusMgPerKg = value;
    } else {
        changed.rateMgPerKgPerHour = value;
    }
    SortByMinute(rows);
    // No undo step for an edit that changes nothing, such as 0.60 typed over 0.6.
    if (rows == rows_) {
        // The same value: the cell shows it again as the table writes it.
        return {ScheduleRefresh::Table, CellAt(currentMinute, cell.column)};
    }
    return Accept(std::move(rows), currentMinute, cell.column);
}

ScheduleEditing::Outcome ScheduleEditing::AddRow(ScheduleCell current) {
    const int from = MinuteOf(current.row);
    int minute = -1;
    // Searches upwards first, then downwards, stopping at the first free minute. From minute 0
    // with rows at 0 and 1 it finds 2; from 119 the upward loop does not run and 118 is tried
    // next. Minute 0 is never offered.
    for (int m = from + 1; m <= kLastScheduleMinute && minute < 0; ++m) {
        if (!HasMinute(rows_, m)) {
            minute = m;
        }
    }
    for (int m = from - 1; m > 0 && minute < 0; --m) {
        if (!HasMinute(rows_, m)) {
            minute = m;
        }
    }
    if (minute < 0) {
        note_ = "Every minute from 0 to 119 has a row.";
        return {ScheduleRefresh::Message, current};
    }
    note_ =
        "Row added at minute " + std::to_string(minute) + ": it changes nothing until you edit it.";
    ScheduleRows rows = rows_;
    // Repeating the rate already in force, with no bolus, is what keeps the new row without
    // effect.
    rows.push_back({minute, 0, RateAtMinute(rows_, minute)});
    SortByMinute(rows);
    return Accept(std::move(rows), minute, 0);
}

ScheduleEditing::Outcome ScheduleEditing::RemoveRow(ScheduleCell current) {
    // Also ensures that the row before the current one exists, which is needed below.
    if (!CanRemoveRow(current.row)) {
        note_ = "The row of minute 0 stays: set its bolus and rate to 0 for no initial dose.";
        return {ScheduleRefresh::Message, current};
    }
    const int minute = rows_[current.row].minute;
    // Marks left under this minute would pass to a row added there later. They are not part of the
    // undo step: undoing brings the row back without them.
    for (int c = 0; c < kColumns; ++c) {
        refused_.erase({minute, c});
    }
    note_ = "Row of minute " + std::to_string(minute) + " removed.";
    ScheduleRows rows = rows_;
    rows.erase(rows.begin() + current.row);
    // Read from the old rows, before Accept moves them away; the row before has the same number in
    // both lists.
    const int before = rows_[static_cast<std::size_t>(current.row - 1)].minute;
    return Accept(std::move(rows), before, current.column);
}

ScheduleEditing::Outcome ScheduleEditing::Undo(ScheduleCell current) {
    note_.clear();
    // Clearing the marks is a step of its own: the rows, the redo stack and the preview stay as
    // they are, and a second Undo takes back the last edit.
    if (!refused_.empty()) {
        // The refused texts go first: the cells show the schedule again.
        refused_.clear();
        return {ScheduleRefresh::Table, CellAt(MinuteOf(current.row), current.column)};
    }
    if (undo_.empty()) {
        return {};
    }
    redo_.push_back(std::move(rows_));
    rows_ = std::move(undo_.back());
    undo_.pop_back();
    // The current row number is applied to the restored rows, so the cursor keeps its position, or
    // goes to row 0 if the table is now too short.
    return {ScheduleRefresh::TableAndPreview, CellAt(MinuteOf(current.row), current.column)};
}

ScheduleEditing::Outcome ScheduleEditing::Redo(ScheduleCell current) {
    note_.clear();
    if (redo_.empty()) {
        return {};
    }
    // The marks may belong to minutes the redone rows do not have. With nothing to redo they are
    // kept, since the return above comes first.
    refused_.clear();
    undo_.push_back(std::move(rows_));
    rows_ = std::move(redo_.back());
    redo_.pop_back();
    return {ScheduleRefresh::TableAndPreview, CellAt(MinuteOf(current.row), current.column)};
}

ScheduleEditing::Outcome ScheduleEditing::Opened(ScheduleRows rows, std::string name,
                                                 ScheduleCell current) {
    fileName_ = std::move(name);
    // The marks belong to the rows being replaced, so they go even when the file holds the same
    // schedule; the table is then redrawn, but no undo step is added.
    refused_.clear();
    note_ = "Opened " + fileName_ + ".";
    if (rows == rows_) {
        return {ScheduleRefresh::Table, CellAt(MinuteOf(current.row), current.column)};
    }
    // Starts at the bolus of minute 0, the first cell that can be edited, as that row's minute is
    // fixed.
    return Accept(std::move(rows), 0, 1);
}

ScheduleEditing::Outcome ScheduleEditing::Saved(std::string name) {
    fileName_ = std::move(name);
    note_ = "Saved " + fileName_ + ".";
    return {ScheduleRefresh::Message, {}};
}

// The caller's word goes into the sentence, as in "before saving.", followed by the reason of the
// topmost marked cell.
std::string ScheduleEditing::RefusedBefore(std::string_view doing) const {
    if (refused_.empty()) {
        return {};
    }
    return "A marked cell is not part of the schedule: correct it, or undo, before " +
           std::string(doing) + ". " + refused_.begin()->second.reason;
}
