/*
 * Supplies the parts that read-only table windows have in common: ready-made buttons, and two
 * routes from the copy key to a callback, one through the table while it has the focus, one
 * through an action of the window.
 */
#include "platform/qt/TableWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <utility>

#include "platform/Platform.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"

void WholeCopyTable::keyPressEvent(QKeyEvent* event) {
    // With copyAll unset the key falls through to QTableWidget, whose own copy takes just the
    // current cell.
    if (event->matches(QKeySequence::Copy) && copyAll) {
        GuardHandler(copyAll);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QPushButton* NewHelpButton(QWidget* parent, const QString& hint) {
    QPushButton* help = NewButton("&Help", {}, parent, "HelpButton", hint);
    help->setIcon(parent->style()->standardIcon(QStyle::SP_DialogHelpButton));
    return help;
}

QPushButton* NewCloseButton(QWidget* parent) {
    QPushButton* close = NewButton("Cl&ose", {}, parent, "CloseButton", "Close this window");
    close->setIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
    return close;
}

void CopyOnCtrlC(QWidget* window, const char* name, std::function<void()> copy) {
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(QKeySequence::Copy);
    // Two window-wide actions on the same key make it ambiguous and Qt triggers neither, so call
    // this once per window.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    ConnectGuarded(action, std::move(copy));
}
