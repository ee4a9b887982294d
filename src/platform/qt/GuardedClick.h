// The one way a window connects its buttons and menu items: the handler runs under the
// general error report, so that handler bodies stay plain.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QWidget>

#include "platform/Platform.h"

// Connects the button's click to the handler; a failure escaping the handler goes to the
// general error report and the program goes on.
template <typename Handler>
void ConnectGuarded(QAbstractButton* button, Handler handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler] { GuardHandler(handler); });
}

// The same for a menu item.
template <typename Handler>
void ConnectGuarded(QAction* item, Handler handler) {
    QObject::connect(item, &QAction::triggered, item, [handler] { GuardHandler(handler); });
}

// A key that runs the handler wherever the focus is in the window (a named action of the
// window, connected as above); returns the action.
template <typename Handler>
QAction* AddWindowShortcut(QWidget* window, const QKeySequence& key, const char* name,
                           Handler handler) {
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    ConnectGuarded(action, handler);
    return action;
}
