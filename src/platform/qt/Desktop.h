// What a window needs on today's desktops: to open inside the screen's available area, to be
// wide enough for the window manager to show its whole title, to close on Escape and to show
// its help on F1.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>

class QDialog;
class QString;
class QWidget;

// The client geometry of a window that, with its frame around it, lies inside area: each side
// shrunk to what the area leaves (never below the minimum), then moved the least distance
// that brings the frame inside. A window that fits keeps its size and place; one that stays
// larger than the area even at its minimum starts at the area's top or left edge.
QRect FitInside(const QRect& client, const QMargins& frame, const QSize& minimum,
                const QRect& area);

// Fits the window into its screen's available area with FitInside. The frame is the window
// manager's once the window has been shown, else an allowance for a usual title bar and
// border. A window that nobody has placed yet keeps leaving its place to the window system
// and is only shrunk.
void FitOnScreen(QWidget* window);

// The window manager's frame around the window once the window system has told it, else the
// allowance FitOnScreen makes for one.
QMargins WindowFrame(const QWidget& window);

// Fits the window on its screen each time it is shown, once its frame is known too.
void KeepOnScreenWhenShown(QWidget* window);

// The width a window needs for the window manager to show the whole title: the title in the
// title-bar font (bold, the larger of the system's title font and the application's), with
// room for the frame's buttons and the window icon; no more than the screen's width.
int TitleBarWidth(const QWidget& window, const QString& title);

// Widens the dialog to TitleBarWidth of its title whenever it is shown; its texts, and a
// width that is already enough, stay as they are.
void MakeRoomForTitle(QDialog& dialog);

// Escape that reaches the window (no control of it took the key) runs close.
void CloseOnEscape(QWidget* window, std::function<void()> close);

// F1 anywhere in the window, whichever control has the focus, shows the help at the topic, as
// a Help button does (an empty topic is the contents): every window has its topic.
void HelpOnF1(QWidget* window, const char* topic);

// Shows the window, not minimised, in front with the keyboard focus; nothing for null.
void BringToFront(QWidget* window);
