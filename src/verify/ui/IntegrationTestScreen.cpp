/*
 * Builds the test screen once and refills it on each run. The constructor places all labels, boxes
 * and buttons at fixed positions and ties the buttons to their handlers. A run goes from
 * StartIntegrationTest through RunIntegrationTest, which computes the texts, writes them into the
 * boxes and only then shows the window. The handlers lead on to the Display window's plot and the
 * report window, reached through the global pointers Form2 and Int_Test, which are tested for null
 * before use.
 */
#include "verify/ui/IntegrationTestScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "display/ui/DisplayWindow.h"
#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "protocols/Handover.h"
#include "verify/IntegrationTestRun.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const char* hint,
                        int top) {
    // The left edge and the size are fixed, so buttons must differ in top by at least 33 to stay
    // apart: Full_Results at 264 ends at 297, and BitBtn1 starts at 304.
    return NewButton(caption, {320, top, 89, 33}, parent, name, hint);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("Integration Test Routine");
    resize(502, 365);
    QFont font("System");
    font.setPixelSize(FontPixels(13));
    setFont(font);

    auto* client = new QWidget(this);
    setCentralWidget(client);

    // The labels and boxes in their columns, top to bottom.
    const struct {
        // A pointer to member, because the labels do not exist yet: the row says which field the
        // loop below is to fill. ShowTexts can list the boxes themselves, as they have been made
        // by then.
        QLabel* TForm1::*label;
        const char* name;
        const char* caption;
        QRect place;
    } labels[] = {{&TForm1::Label2, "Label2", "e^(-1)", {16, 8, 121, 16}},
                  {&TForm1::Label3, "Label3", "e^(1)", {160, 8, 129, 16}},
                  {&TForm1::Label1, "Label1", "Initial values:", {16, 24, 121, 24}},
                  {&TForm1::Label5, "Label5", "Calculated:", {16, 80, 121, 25}},
                  {&TForm1::Label4, "Label4", "Euler:", {16, 152, 121, 16}},
                  {&TForm1::Label6, "Label6", "Error:", {16, 192, 121, 17}},
                  {&TForm1::Label7, "Label7", "Runge-Kutta:", {16, 256, 121, 17}},
                  {&TForm1::Label8, "Label8", "Error:", {16, 296, 121, 16}}};
    for (const auto& l : labels) {
        this->*l.label = NewLabel(l.caption, l.place, client, l.name);
    }
    // Each box is named for a screen reader by the labels of its row and column; the two
    // counts on the right have no label and are named by what they hold.
    const struct {
        QLineEdit* TForm1::*box;
        const char* name;
        QRect place;
        const char* spoken;
    } boxes[] = {{&TForm1::Edit2, "Edit2", {16, 48, 121, 24}, "Initial values, e^(-1)"},
                 {&TForm1::Edit3, "Edit3", {160, 48, 121, 24}, "Initial values, e^(1)"},
                 {&TForm1::Edit8, "Edit8", {16, 104, 121, 24}, "Calculated, e^(-1)"},
                 {&TForm1::Edit9, "Edit9", {160, 104, 121, 24}, "Calculated, e^(1)"},
                 {&TForm1::Edit5, "Edit5", {16, 168, 121, 24}, "Euler, e^(-1)"},
                 {&TForm1::Edit6, "Edit6", {160, 168, 121, 24}, "Euler, e^(1)"},
                 {&TForm1::Edit11, "Edit11", {16, 208, 121, 24}, "Euler error, e^(-1)"},
                 {&TForm1::Edit12, "Edit12", {160, 208, 121, 24}, "Euler error, e^(1)"},
                 {&TForm1::Edit1, "Edit1", {16, 272, 121, 24}, "Runge-Kutta, e^(-1)"},
                 {&TForm1::Edit4, "Edit4", {160, 272, 121, 24}, "Runge-Kutta, e^(1)"},
                 {&TForm1::Edit7, "Edit7", {16, 312, 121, 24}, "Runge-Kutta error, e^(-1)"},
                 {&TForm1::Edit10, "Edit10", {160, 312, 121, 24}, "Runge-Kutta error, e^(1)"},
                 {&TForm1::Edit13, "Edit13", {320, 104, 145, 24}, "Output intervals"},
                 {&TForm1::Edit14, "Edit14", {320, 168, 145, 24}, "Steps"}};
    for (const auto& b : boxes) {
        this->*b.box = NewReadOnlyBox(b.place, client, b.name);
        (this->*b.box)->setAccessibleName(b.spoken);
    }

    GraphButton =
        MakeButton(client, "GraphButton", "&Graph", "Show plot of exponential curves", 48);
    Full_Results = MakeButton(client, "Full_Results", "&Full results", "Full data results", 264);
    BitBtn1 = MakeButton(client, "BitBtn1", "&Close", "Exit this screen", 304);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    ConnectGuarded(GraphButton, [this] { GraphButtonClick(); });
    ConnectGuarded(Full_Results, [this] { Full_ResultsClick(); });
    ConnectGuarded(BitBtn1, [this] { BitBtn1Click(); });
    // Escape closes the maximised screen as its Close button does.
    CloseOnEscape(this, [this] { BitBtn1Click(); });
    HelpOnF1(this, "tests");
    FitToFont(this, 13, client);
}

// The child widgets are held by plain pointers but belong to Qt's parent chain through the central
// widget, so nothing is deleted by hand.
TForm1::~TForm1() = default;

void TForm1::RunIntegrationTest() {
    ShowTexts(ComputeIntegrationTest());
    ShowScreen();
}

// Pairs each box with the text of the same name. A new box needs a row here as well as in the
// constructor's table, or it stays empty.
void TForm1::ShowTexts(const IntegrationTestTexts& texts) {
    const struct {
        QLineEdit* box;
        // A reference into texts, not a copy; the table lives no longer than this call.
        const std::string& text;
    } boxes[] = {{Edit2, texts.Edit2},   {Edit3, texts.Edit3},   {Edit5, texts.Edit5},
                 {Edit6, texts.Edit6},   {Edit8, texts.Edit8},   {Edit9, texts.Edit9},
                 {Edit11, texts.Edit11}, {Edit12, texts.Edit12}, {Edit1, texts.Edit1},
                 {Edit4, texts.Edit4},   {Edit7, texts.Edit7},   {Edit10, texts.Edit10},
                 {Edit13, texts.Edit13}, {Edit14, texts.Edit14}};
    for (const auto& b : boxes) {
        b.box->setText(QString::fromStdString(b.text));
    }
}

// Showing alone would not bring forward a window that is already open behind another, hence the
// raise and the request for activation.
void TForm1::ShowScreen() {
    showMaximized();
    raise();
    activateWindow();
}

// Set here rather than in the constructor, so the focus returns to GraphButton when the screen is
// closed and shown again.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    GraphButton->setFocus();
}

// Passes no data to the Display window: the plot relies on the result series that an earlier
// RunIntegrationTest installed.
void TForm1::GraphButtonClick() {
    if (Form2 == nullptr) {
        return;
    }
    Form2->ShowDisplay();
    Form2->Init();
    Form2->Test();
}

// Not a mere view: writing the report leaves parameter set 0 installed in place of the user's
// current set.
void TForm1::Full_ResultsClick() {
    ShowWaitForm();
    if (Int_Test != nullptr) {
        Int_Test->WriteFullResults();
    }
    // Outside the condition, so the wait form also goes when there is no report window.
    HideWaitForm();
}

// The window is not set to delete itself on closing, so Form1 stays valid and the boxes keep their
// texts.
void TForm1::BitBtn1Click() {
    close();
}

void StartIntegrationTest() {
    if (Form1 != nullptr) {
        Form1->RunIntegrationTest();
    }
    // Nothing here puts the wait form up; this takes down the caller's, even when there is no
    // screen to run the test.
    HideWaitForm();
}
