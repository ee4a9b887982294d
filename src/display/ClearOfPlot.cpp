#include "display/ClearOfPlot.h"

#include <algorithm>
#include <optional>

namespace {

// The left (or top) edge that keeps a length inside [low, high], as near as it can to the
// wanted one; a length longer than the span starts at low.
int Within(int wanted, int length, int low, int high) {
    return std::max(low, std::min(wanted, high - length + 1));
}

// The left edge of the frame across from the rectangle's middle.
int Across(const QRect& of, const QSize& frame) {
    return of.left() + (of.width() - frame.width()) / 2;
}

// Beside the rectangle, to the right when right is set: its top level with the rectangle's.
std::optional<QPoint> Beside(const QRect& area, const QRect& of, const QSize& frame, bool right) {
    const int x = right ? of.right() + 1 : of.left() - frame.width();
    if (x < area.left() || x + frame.width() - 1 > area.right() || frame.height() > area.height()) {
        return std::nullopt;
    }
    return QPoint(x, Within(of.top(), frame.height(), area.top(), area.bottom()));
}

// Below the rectangle, as low as the area goes, across from the rectangle's middle.
std::optional<QPoint> Below(const QRect& area, const QRect& of, const QSize& frame) {
    const int y = area.bottom() - frame.height() + 1;
    if (y <= of.bottom() || frame.width() > area.width()) {
        return std::nullopt;
    }
    return QPoint(Within(Across(of, frame), frame.width(), area.left(), area.right()), y);
}

}  // namespace

QPoint PlaceClearOfPlot(const QRect& area, const QRect& display, const QRect& kept,
                        const QSize& frame) {
    for (const std::optional<QPoint>& place :
         {Beside(area, display, frame, true), Beside(area, display, frame, false),
          Below(area, display, frame), Below(area, kept, frame), Beside(area, kept, frame, false),
          Beside(area, kept, frame, true)}) {
        if (place) {
            return *place;
        }
    }
    return QPoint(
        Within(Across(kept, frame), frame.width(), area.left(), area.right()),
        Within(area.bottom() - frame.height() + 1, frame.height(), area.top(), area.bottom()));
}
