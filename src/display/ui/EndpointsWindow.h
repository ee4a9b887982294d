// The "Endpoints" window: the endpoints table of the run on view and the held runs, one row
// per run, with the two lines that explain it, Copy (the whole table as text), Save CSV, Help
// and Close.
#pragma once

#include <QRect>
#include <QWidget>

class QResizeEvent;
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/EndpointsTable.h"

class TEndpointsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TEndpointsWindow(QWidget* parent = nullptr);
    ~TEndpointsWindow() override;

    // Fills the table with the runs, in the order given (current first, then A, B, C).
    void SetRuns(const std::vector<LabelledRun>& runs);
    // The table as Copy puts it on the clipboard, and as Save CSV writes it.
    const std::string& Text() const;
    const std::string& Csv() const;

    // Handlers of the buttons. Ctrl+C anywhere in the window, whichever cell has the focus,
    // runs CopyClick too.
    void CopyClick();
    void SaveCsvClick();
    void HelpClick();
    void CloseClick();

  protected:
    // The table and the lines under it keep the height they need at the window's width.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void KeepRoom();
    // The columns and rows fitted to their contents; and the window to the table and lines.
    void FitTable();
    void FitToTable();

    struct Controls;
    std::unique_ptr<Controls> ui_;
};

// Where the Display window is on the screen: its frame, and the part of its plot that must stay
// in view (its title, the curves and the time axis).
struct PlotOnScreen {
    QRect frame;
    QRect kept;
};

// Shows the one Endpoints window (made when first needed) with the table of the runs, filled
// again each time it is shown, and brings it to the front. When it opens from a Display window
// it is placed clear of that window's plot (PlaceClearOfPlot); once open it stays where it is.
void ShowEndpoints(const std::vector<LabelledRun>& runs,
                   const std::optional<PlotOnScreen>& clearOf = std::nullopt);
// Fills the window again with the runs when it is on the screen; otherwise does nothing.
void RefreshEndpoints(const std::vector<LabelledRun>& runs);
// The window once it has been shown, else null.
TEndpointsWindow* EndpointsWindow();
