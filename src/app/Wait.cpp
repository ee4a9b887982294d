#include "app/Wait.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

#include "platform/qt/Look.h"

TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("WaitForm");
    setWindowTitle(QString());
    setFixedSize(200, 56);
    setFont(ScreenFont());

    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 8, 185, 41);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    FitToFont(this, 13);
}

TWaitForm::~TWaitForm() = default;

void TWaitForm::ShowWaitForm() {
    show();
    raise();
    // The window system asks for the first paint of a newly shown window through events;
    // let those through (no user input), then paint, so the text is there before the
    // computation starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TWaitForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void TWaitForm::HideWaitForm() {
    hide();
}

void PrepareWaitForm() {
    WaitForm->setEnabled(true);
    WaitForm->Panel1->setEnabled(true);
    WaitForm->Panel1->setVisible(true);
    WaitForm->Panel1->setText(kWaitText);
    WaitForm->setVisible(true);
}
