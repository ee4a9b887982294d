// The warning dialog, "WARNING - Read this first !!": what the program is for and its
// clinical limits. Shown modally at every start and again on request; its result is never
// examined.
#pragma once

#include <QDialog>
#include <array>

#include "platform/qt/Look.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The warning text, line by line (some lines end in a blank).
inline constexpr std::array<const char*, 17> kWarningLines = {
    "WARNING:",
    "",
    "",
    "This program simulates the pharmacokinetics of atracurium within a typical adult patient "
    "during a ",
    "surgical procedure of up to two hours.",
    "",
    "This program is intended as an aid to teaching pharmacokinetics to trainee anaesthetists. "
    "It is not ",
    "intended to connect to or control, directly or indirectly, any injection or infusion "
    "device or pump. ",
    "",
    "The user of this program is advised to ensure that the protocol used conforms to the "
    "current dose ",
    "and other recommendations as published in the Data Sheet.",
    "",
    "The author cannot take any responsibility for maladministration of atracurium.",
    "",
    "This program presumes that the effect of atracurium remains constant. Care should be "
    "exercised in ",
    "any patient who is hypothermic or receiving volatile agents.",
    "",
};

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

extern TBtnBottomDlg* BtnBottomDlg;  // the one instance, created at start-up

// Shows the warning dialog modally; however it is closed, the caller goes on.
void ShowWarningDialog();
