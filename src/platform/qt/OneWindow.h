// The one window of a kind that a command shows: made when first needed, kept while the
// program runs and deleted before the application object goes.
#pragma once

#include <QCoreApplication>
#include <QWidget>

template <typename Window>
Window*& OneWindowSlot() {
    static Window* window = nullptr;
    return window;
}

template <typename Window>
void DeleteOneWindow() {
    delete OneWindowSlot<Window>();
    OneWindowSlot<Window>() = nullptr;
}

// The window, made now if there is none yet.
template <typename Window>
Window& OneWindow() {
    if (OneWindowSlot<Window>() == nullptr) {
        OneWindowSlot<Window>() = new Window;
        qAddPostRoutine(&DeleteOneWindow<Window>);
    }
    return *OneWindowSlot<Window>();
}

// The window once it has been made, else null.
template <typename Window>
Window* ExistingWindow() {
    return OneWindowSlot<Window>();
}

// Shows the window and brings it to the front with the keyboard focus.
inline void ShowInFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
