#include "platform/qt/Look.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

QFont ShellFont(const char* family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont DialogFont() {
    return ShellFont("MS Sans Serif", 11, true);
}

QFont ScreenFont() {
    return ShellFont("System", 13, false);
}

QPushButton* NewButton(const QString& caption, const QRect& geometry, QWidget* parent,
                       const char* name, const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    return button;
}

QRadioButton* NewRadio(const QString& caption, const QRect& geometry, QWidget* parent,
                       const char* name, const QString& hint) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLabel* NewLabel(const QString& caption, const QRect& geometry, QWidget* parent, const char* name) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* NewReadOnlyBox(const QRect& geometry, QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QLabel* NewTitleLabel(const QString& text, int pixelHeight, const QRect& geometry,
                      QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QFrame* NewBevel(BevelShape shape, const QRect& geometry, QWidget* parent) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle((shape == BevelShape::Box ? QFrame::Panel : QFrame::Box) | QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

QGroupBox* NewGroup(const QString& caption, const QRect& geometry, QWidget* parent,
                    const char* name) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    group->setStyleSheet(
        QStringLiteral(
            "QGroupBox#%1 { border: 1px solid palette(mid); margin-top: 7px; padding: 0px; }"
            "QGroupBox#%1::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 8px; padding: 0px 2px; }")
            .arg(name));
    return group;
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        window->move(area.x() + (area.width() - size.width()) / 2,
                     area.y() + (area.height() - size.height()) / 2);
    }
}
