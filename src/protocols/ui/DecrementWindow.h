// The "Decrement times" window: for the parameter set of the moment, the minutes after an
// infusion of D minutes stops until the plasma (and the effect site) has fallen by half, and
// the plasma to a fifth, drawn against D and listed in a table; Copy (Ctrl+C anywhere in the
// window) puts the table on the clipboard as text, Save CSV writes it, Help and Close.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "protocols/DecrementTimes.h"

class TDecrementWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TDecrementWindow(QWidget* parent = nullptr);
    ~TDecrementWindow() override;

    // Shows the table: the chart, the rows and the caption naming its parameter set. When
    // runs of it overflow a line above says which; when every run does, that line stands in
    // the place of the chart and the rows.
    void SetTable(const DecrementTable& table);
    const DecrementTable& Table() const;
    // The table as Copy puts it on the clipboard, and as Save CSV writes it.
    const std::string& Text() const;
    const std::string& Csv() const;

    // Handlers of the buttons.
    void CopyClick();
    void SaveCsvClick();
    void HelpClick();
    void CloseClick();

  private:
    void FitGrid();  // the table's columns to their contents, and the table as wide as them

    struct Controls;
    std::unique_ptr<Controls> ui_;
};

// Computes the table for the model state now (leaving it as it was) and shows it in the one
// Decrement times window, made when first needed, brought to the front.
void ShowDecrementTimes();
// The window once it has been shown, else null.
TDecrementWindow* DecrementWindow();
