// The one window of a kind that a command shows: made when first needed and kept, in the
// program state's windows made on first use, until the program state is reset or the
// application object goes.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include "protocols/ProgramState.h"

// The window once it has been made, else null.
template <typename Window>
Window* ExistingWindow() {
    for (QObject* made : programState.windowSide.firstUseWindows) {
        if (auto* window = dynamic_cast<Window*>(made)) {
            return window;
        }
    }
    return nullptr;
}

// The window, made now if there is none yet.
template <typename Window>
Window& OneWindow() {
    if (Window* made = ExistingWindow<Window>()) {
        return *made;
    }
    auto* window = new Window;
    if (programState.windowSide.firstUseWindows.empty()) {
        qAddPostRoutine(&DeleteFirstUseWindows);
    }
    programState.windowSide.firstUseWindows.push_back(window);
    return *window;
}

// Shows the window and brings it to the front with the keyboard focus.
inline void ShowInFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
