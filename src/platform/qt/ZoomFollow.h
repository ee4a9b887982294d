// The one zoom in the windows that follow it: the keys and menu items that set it, and the
// fonts it grows.
#pragma once

#include <QFont>
#include <functional>
#include <optional>

#include "platform/Zoom.h"

class QAction;
class QWidget;

// The zoom now, program-wide.
Zoom CurrentZoom();
// Sets the one zoom; every window that follows it applies it at once, shown or not.
void SetZoom(Zoom zoom);

// The actions of a window that follows the zoom, for its menu to show.
struct ZoomActions {
    QAction* in = nullptr;     // "Zoom &in", Ctrl++ and Ctrl+=
    QAction* out = nullptr;    // "Zoom &out", Ctrl+-
    QAction* reset = nullptr;  // "&Reset zoom", Ctrl+Alt+0 (Ctrl+0 fits the plot to its window)
};
// Makes the window follow the zoom: `apply` runs now and whenever the zoom changes, and the
// zoom's keys act wherever the focus is in the window. The actions (ZoomIn, ZoomOut, ResetZoom)
// are the window's own; each is disabled while it would change nothing.
ZoomActions FollowZoom(QWidget* window, std::function<void()> apply);

// A font grown by the zoom: its size, in points or pixels as it is given, times the factor.
QFont ZoomedFont(const QFont& designed, Zoom zoom);
// Gives a widget its font at the zoom: the designed font grown by it, or the font it inherits
// (from its parent and the application) grown by it when none is designed. At 100 % it has its
// designed font, or takes its font from its parent and the application again.
void SetZoomedFont(QWidget* widget, Zoom zoom, const std::optional<QFont>& designed = {});
