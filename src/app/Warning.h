// The warning dialog, "WARNING - Read this first !!": what the program is for and its
// clinical limits. Shown modally at every start and again on request; its result is never
// examined.
#pragma once

#include <QDialog>
#include <array>

#include "display/ClinicalWarning.h"
#include "platform/qt/Look.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TBtnBottomDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg(QWidget* parent = nullptr);
    ~TBtnBottomDlg() override;

    // "&Agree": hides the dialog, which ends its modal display with the OK result.
    void OKBtnClick();
    // Help: the help topic "about"; the dialog stays open.
    void HelpBtnClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

extern TBtnBottomDlg*& BtnBottomDlg;  // the one instance, created at start-up

// Shows the warning dialog modally; however it is closed, the caller goes on.
void ShowWarningDialog();
