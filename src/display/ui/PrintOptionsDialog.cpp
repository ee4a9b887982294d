/*
 * Asks for the page orientation and prints a plot at a whole multiple of its picture's size. Open
 * stores a source of the job and shows the dialog without waiting; the source is called when Print
 * is pressed, so the job is made at that moment. The orientation lives in the shared printer(),
 * not in the dialog, and the handlers set it together with the marks of the two buttons. Closing
 * merely hides the dialog, which can then be opened again.
 */
#include "display/ui/PrintOptionsDialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "display/render/VectorCanvas.h"
#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/Printer.h"

uint8_t PrintScale(int pageWidth, int pageHeight, int imageWidth, int imageHeight) {
    // A picture without pixels fits no whole factor: print an empty page rather than divide
    // by zero.
    const int H = imageHeight > 0 ? pageHeight / imageHeight : 0;
    // The smaller factor wins so that both directions fit: a page of 4800 x 6600 and a picture of
    // 600 x 400 give W = 8 and H = 16, hence 8. A page smaller than the picture gives 0.
    const int W = imageWidth > 0 ? pageWidth / imageWidth : 0;
    const int s = H < W ? H : W;
    // Clamped before the cast, as a factor of 256 would wrap to 0 in eight bits.
    return static_cast<uint8_t>(std::clamp(s, 0, 255));
}

TPrintDlg1::TPrintDlg1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("PrintDlg1");
    setWindowTitle("Print Options");
    setFixedSize(249, 169);
    setFont(DialogFont());
    SetBlackOnLight(this);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(8, 8, 233, 113);

    // Made before the radio buttons, since later siblings are stacked above earlier ones; in the
    // other order the group box would cover them.
    RadioGroup1 = new QGroupBox("Orientation", Panel1);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(8, 8, 217, 97);

    // The radio buttons lie on the panel, over the frame; each handler marks and clears them
    // itself.
    PortraitButton = new QRadioButton("Portrait", Panel1);
    PortraitButton->setObjectName("PortraitButton");
    PortraitButton->setGeometry(16, 40, 113, 17);
    PortraitButton->setToolTip("sets portrait mode");
    // Without auto-exclusion a click on the marked button clears it, so the handlers mark the
    // clicked button again as well as clearing the other.
    PortraitButton->setAutoExclusive(false);
    PortraitButton->setChecked(true);

    LandscapeButton = new QRadioButton("Landscape", Panel1);
    LandscapeButton->setObjectName("LandscapeButton");
    LandscapeButton->setGeometry(16, 72, 113, 17);
    LandscapeButton->setToolTip("set landscape mode");
    LandscapeButton->setAutoExclusive(false);

    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "&Print", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(8, 128, 73, 33);
    OKBtn->setToolTip("print using current settings");
    OKBtn->setDefault(true);

    CancelBtn =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setGeometry(88, 128, 73, 33);
    CancelBtn->setToolTip("cancel printing");

    HelpBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), "&Help", this);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setGeometry(168, 128, 73, 33);
    HelpBtn->setToolTip("shows help for saving & printing");

    ConnectGuarded(PortraitButton, [this] { PortraitClick(); });
    ConnectGuarded(LandscapeButton, [this] { Landscapeclick(); });
    ConnectGuarded(OKBtn, [this] { okbuttonClick(); });
    ConnectGuarded(CancelBtn, [this] { cancelbuttonClick(); });
    ConnectGuarded(HelpBtn, [this] { HelpBtnClick(); });
    HelpOnF1(this, "print");
    FitToFont(this, 11);
}

TPrintDlg1::~TPrintDlg1() = default;

// Because show() returns at once, whatever the source refers to has to stay valid until Print is
// pressed. Each opening starts in portrait, whatever was chosen before.
void TPrintDlg1::Open(JobSource source) {
    ResetToPortrait();
    source_ = std::move(source);
    // A dialog already on the screen stays where the user has moved it.
    if (!isVisible()) {
        CentreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

void TPrintDlg1::Open(PrintJob job) {
    // The job is moved into the source, which returns a copy at each call, so a fixed job takes
    // the same path as one made on demand.
    Open([job = std::move(job)] { return job; });
}

void TPrintDlg1::ResetToPortrait() {
    printer().SetOrientation(PrintOrientation::Portrait);
    PortraitButton->setChecked(true);
    LandscapeButton->setChecked(false);
}

void TPrintDlg1::PortraitClick() {
    LandscapeButton->setChecked(false);
    PortraitButton->setChecked(true);
    printer().SetOrientation(PrintOrientation::Portrait);
    PortraitbuttonClick();
}

void TPrintDlg1::Landscapeclick() {
    PortraitButton->setChecked(false);
    LandscapeButton->setChecked(true);
    printer().SetOrientation(PrintOrientation::Landscape);
    LandscapebuttonClick();
}

void TPrintDlg1::PortraitbuttonClick() {
    printer().SetOrientation(PrintOrientation::Portrait);
}

void TPrintDlg1::LandscapebuttonClick() {
    printer().SetOrientation(PrintOrientation::Landscape);
}

void TPrintDlg1::okbuttonClick() {
    // Fetched before BeginDoc, so a source that throws leaves no document begun. Without a source
    // an empty job is used.
    const PrintJob job = source_ ? source_() : PrintJob{};
    Printer& device = printer();
    // The plot goes on the page at the largest whole factor of its picture that fits, from
    // the top left, drawn as vectors at that size.
    const int s = PrintScale(device.PageWidth(), device.PageHeight(), plot::kWidth, plot::kHeight);
    // A factor of 0 makes this rectangle empty, yet the document is still begun and ended.
    const QRect target(0, 0, s * plot::kWidth, s * plot::kHeight);
    device.BeginDoc(job.documentName);
    // Once begun, a document is either ended or aborted. A failure is passed on after the abort,
    // which skips hide() and leaves the dialog open for another try.
    try {
        device.Draw(target, [&job](QPainter& painter, const QRectF& place) {
            DrawVectors(painter, place, job.drawing, plot::kHeight, job.safeColours);
        });
        device.EndDoc();
    } catch (...) {
        device.AbortDoc();
        throw;
    }
    hide();
}

void TPrintDlg1::cancelbuttonClick() {
    hide();
}

void TPrintDlg1::HelpBtnClick() {
    platform().ShowHelp(kHelpFile, "print");
}

// QDialog sends Escape and the window's close button here, so both act as Cancel does.
void TPrintDlg1::reject() {
    cancelbuttonClick();
}
