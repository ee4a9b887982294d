// The schedule editor: the custom protocol as a table of the minutes at which something
// changes, each with its bolus and the infusion rate from then on, checked as it is typed and
// shown at once as a preview in the Display window; Run hands it over as the custom protocol.
// Undo and redo over the accepted edits, and the schedule saved and opened as CSV. The rules of
// the editing are ScheduleEditing's (protocols/ScheduleEditing.h): the dialog shows its rows,
// marks and messages and hands it every edit.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "protocols/Run.h"
#include "protocols/ScheduleEditing.h"
#include "protocols/ScheduleFile.h"

class TScheduleEditor : public QDialog {
    Q_OBJECT
  public:
    explicit TScheduleEditor(QWidget* parent = nullptr);
    ~TScheduleEditor() override;

    // Shows the editor beside the Display window, with the preview of its schedule.
    void ShowBesideDisplay();

    // The last valid schedule: what the preview shows, Run runs and Save writes.
    const ScheduleRows& Rows() const;
    // Cells whose text was refused, by row and column, with their texts.
    bool HasRefusedCells() const;
    // The line under the table.
    QString Message() const;

    // Handlers of the buttons and keys.
    void AddRowClick();
    void RemoveRowClick();
    void UndoClick();
    void RedoClick();
    void OpenClick();
    void SaveClick();
    void HelpClick();
    void RunClick();

  private:
    // A cell's text was committed.
    void CellEdited(int row, int column);
    // An edit's outcome shown as the editing model asks.
    void ShowOutcome(const ScheduleEditing::Outcome& outcome);
    // The table filled again from the editing model, with this cell current.
    void Fill(ScheduleCell current);
    void ShowPreview();
    void UpdateMessage();
    void UpdateButtons();
    void PlaceBesideDisplay();
    // The table's rows, its least size and the message's room for the font now.
    void LayOutForFont();
    void Closed();
    ScheduleCell Current() const;

    struct Controls;
    std::unique_ptr<Controls> ui_;
    ScheduleEditing editing_;
    bool filling_ = false;
    bool displayShownForPreview_ = false;  // no run of its own on view since
    bool displayWasMaximized_ = false;     // when the editor was opened
};

// The one schedule editor, made when first needed and shown beside the Display window.
TScheduleEditor& ScheduleEditor();
// The editor once it has been made, else null.
TScheduleEditor* ScheduleEditorIfMade();
