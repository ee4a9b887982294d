/*
 * Builds the warning dialog at fixed positions, fills its read-only text from kWarningLines and
 * shows it modally through ShowWarningDialog. One instance serves each showing, so showEvent puts
 * back the position, default button and focus that an earlier showing may have changed. Both
 * buttons and F1 are wired up in the constructor.
 */
#include "app/Warning.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Modal.h"

TBtnBottomDlg::TBtnBottomDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("BtnBottomDlg");
    setWindowTitle("WARNING - Read this first !!");
    setModal(true);
    setFixedSize(636, 366);
    setFont(DialogFont());
    SetBlackOnLight(this);

    NewBevel(BevelShape::Box, {8, 8, 609, 105}, this)->setObjectName("Bevel2");
    Label1 = NewTitleLabel("Tenavex.", 37, {16, 16, 593, 49}, this);
    Label1->setObjectName("Label1");
    Label2 = NewTitleLabel(kSubtitle, 21, {16, 72, 593, 33}, this);
    Label2->setObjectName("Label2");
    NewBevel(BevelShape::Frame, {8, 120, 609, 233}, this)->setObjectName("Bevel1");

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(16, 128, 593, 185);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QStringList lines;
    for (const char* line : kWarningLines) {
        lines << QString::fromLatin1(line);
    }
    Memo1->setPlainText(lines.join('\n'));
    Memo1->setAccessibleName("Warning text");

    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "&Agree", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(368, 316, 113, 27);
    OKBtn->setToolTip("You must press this!");
    OKBtn->setDefault(true);

    HelpBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), "&Help", this);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setGeometry(488, 316, 121, 27);
    HelpBtn->setToolTip("displays help");

    // Tab goes from Agree to Help to the text, whereas the widgets were created with the text
    // first.
    setTabOrder(OKBtn, HelpBtn);
    setTabOrder(HelpBtn, Memo1);

    ConnectGuarded(OKBtn, [this] { OKBtnClick(); });
    ConnectGuarded(HelpBtn, [this] { HelpBtnClick(); });
    HelpOnF1(this, "about");
    // Comes last, once the children it has to fit have been created and placed.
    FitToFont(this, 11);
}

TBtnBottomDlg::~TBtnBottomDlg() = default;

void TBtnBottomDlg::OKBtnClick() {
    // Hidden first, then done() sets the result and ends the modal display.
    hide();
    done(QDialog::Accepted);
}

void TBtnBottomDlg::HelpBtnClick() {
    platform().ShowHelp(kHelpFile, "about");
}

void TBtnBottomDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    // Qt moves the default to another push button of the dialog when that one gets the focus, so
    // after a visit to Help the Enter key would no longer agree.
    OKBtn->setDefault(true);
    OKBtn->setFocus(Qt::OtherFocusReason);
}

void ShowWarningDialog() {
    // Without an instance the caller goes straight on, as if the dialog had been closed.
    if (BtnBottomDlg != nullptr) {
        ShowModal(*BtnBottomDlg);
    }
}
