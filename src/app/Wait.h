// The wait form: a small window saying "Please wait, computing...", shown in front while a
// computation blocks the user interface.
#pragma once

#include <QDialog>

#include "protocols/Handover.h"

class QLabel;

inline constexpr const char* kWaitText = "Please wait, computing...";

class TWaitForm : public QDialog, public WaitIndicator {
    Q_OBJECT
  public:
    explicit TWaitForm(QWidget* parent = nullptr);
    ~TWaitForm() override;

    // Shows the form (not modally, in front) and paints it at once, so that its text is on
    // the screen before a computation that handles no events begins.
    void ShowWaitForm() override;
    // Hides the form; hiding a hidden form is harmless.
    void HideWaitForm() override;

    QLabel* Panel1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

extern TWaitForm*& WaitForm;  // the one instance, created at start-up

// Makes the wait form and its panel enabled and visible with the panel text set.
void PrepareWaitForm();
