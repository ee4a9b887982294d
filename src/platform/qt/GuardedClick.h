// A button's click running its handler under the general error report.
#pragma once

#include <QAbstractButton>
#include <QObject>

#include "platform/Platform.h"

// Connects the button's click to the handler; a PlatformError escaping the handler goes to
// the general error report.
template <typename Handler>
void ConnectGuarded(QAbstractButton* button, Handler handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler] { GuardHandler(handler); });
}
