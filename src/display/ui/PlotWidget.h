// The plot as the Display window shows it: its view fitted to the widget as vectors, or the
// picture at its actual size.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "display/Canvas.h"
#include "display/DisplayView.h"
#include "display/render/VectorCanvas.h"

class QPainter;
class TPlotCanvas;

// The plot as the window shows it. Fitted (the default) it fills the widget, keeping its
// shape, drawn as vectors at the screen's resolution from the calls that made the picture,
// with the held runs, the strip and the cursor, and beside the cursor line a box of the
// read-out's values (on the screen only: the picture, printout and files never have it); at
// actual size it shows the picture's own pixels 1:1 and nothing else.
class TImage : public QWidget {
  public:
    TImage(const TPlotCanvas& canvas, const plot::Recording& drawing, const DisplayView& view,
           QWidget* parent);
    void SetActualSize(bool actual);
    bool ActualSize() const { return actual_; }
    // The plot's content changed: drawn again at the next paint.
    void Changed();
    // Where the fitted view lies in the widget: as large as its shape allows, centred.
    QRectF ViewRect() const;
    // Where the box of the read-out's values lies in the widget: beside the cursor line, at the
    // top of the plot's data area; empty when the cursor is not placed over a run's plot.
    QRectF ReadOutBox() const;
    QSize sizeHint() const override;

    std::function<void(int minute)> cursorTo;   // a minute under the mouse
    std::function<void(int minutes)> cursorBy;  // a step by the keys

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;  // the tool tip the view gives under the mouse

  private:
    void DrawReadOutBox(QPainter& painter) const;

    const TPlotCanvas& canvas_;
    const plot::Recording& drawing_;
    const DisplayView& view_;
    QPixmap cache_;     // the plot with its layers, without the cursor
    DashCache dashes_;  // the held runs' dashes, for the next drawing at any size
    bool actual_ = false;
};
