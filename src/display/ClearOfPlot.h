// Where a window that opens over the Display window goes so that it hides neither the plot's
// title nor its curves: the part of the plot from its top down to the time axis's numbers.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The rows of the plot's picture, from its top edge, that hold its title, the data area with
// the curves' peaks and the time axis's numbers under it.
inline constexpr int kPlotTitleToTimeAxis = 260;

// The top left corner of the window's frame (of the given size) inside the screen's area:
// beside the Display window's frame (right, then left) or below it where one is room, so that
// nothing of it is hidden; otherwise below the plot's title-to-time-axis part (kept, on the
// screen), then beside it (left, then right); otherwise as low on the screen as the window
// goes. Beside, it stands level with the top of what it is beside; below, as low on the screen
// as it goes, across from the middle of the plot where the screen allows.
QPoint PlaceClearOfPlot(const QRect& area, const QRect& display, const QRect& kept,
                        const QSize& frame);
