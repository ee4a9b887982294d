#include "verify/ui/ModelTestReportWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

#include "app/MainScreen.h"
#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "verify/ModelTestReport.h"

TInt_Test::TInt_Test(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Int_Test");
    setWindowTitle("Integration Test Routines");
    setGeometry(-16, 40, 640, 411);
    QFont font("System");
    font.setPixelSize(FontPixels(13));
    setFont(font);

    auto* client = new QWidget(this);
    setCentralWidget(client);

    Memo1 = new QPlainTextEdit("Memo1", client);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 617, 321);
    // The values all start in column 26 and line up only in a font of fixed pitch.
    QFont courier("Courier");
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(FontPixels(13));
    Memo1->setFont(courier);
    SetBlackOnLight(Memo1);
    Memo1->setAccessibleName("Integration test report");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    BitBtn1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "&Close", client);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(520, 336, 105, 33);
    BitBtn1->setToolTip("closes this window");
    ConnectGuarded(BitBtn1, [this] { BitBtn1Click(); });
    CloseOnEscape(this, [this] { BitBtn1Click(); });
    HelpOnF1(this, "tests");
    // The design's place starts left of the screen and would cut the report's first column.
    KeepOnScreenWhenShown(this);
    FitToFont(this, 13, client);
}

TInt_Test::~TInt_Test() = default;

void TInt_Test::WriteFullResults() {
    Memo1->clear();
    // Both model tests and the end of the report load parameter set 0.
    const ReportLines lines = FullResultsReport();
    QStringList text;
    for (const std::string& line : lines) {
        text.append(QString::fromStdString(line));
    }
    Memo1->setPlainText(text.join('\n'));
    if (Screen1Form != nullptr) {
        Screen1Form->ShowDataSet();  // the report has loaded parameter set 0
    }
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    show();
    raise();
}

void TInt_Test::BitBtn1Click() {
    close();
}
