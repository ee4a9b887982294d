/*
 * Paints a run's plot into a widget, either scaled from recorded drawing calls or as the picture's
 * unscaled pixels. A fitted paint renders the plot and its layers through DrawView into cache_,
 * copies that to the widget and draws the cursor on top, so a cursor move needs a repaint but no
 * new rendering. The canvas, recording and layers are held by reference: their owner has to keep
 * them alive and call Changed after altering anything but the cursor. Mouse and arrow keys report
 * through cursorTo and cursorBy and change nothing here.
 */
#include "display/ui/PlotView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/SafeColours.h"
#include "display/ui/PlotCanvas.h"
#include "display/ui/VectorCanvas.h"

// The order is the stacking: the recording first, then the held runs, strip and legend over it.
// Without a run to show, the recording stands alone. With a preview, the recording passed in is
// not played at all.
void DrawView(plot::Canvas& canvas, const plot::Recording& drawing, const ViewLayers& layers) {
    (layers.preview ? layers.previewDrawing : drawing).Replay(canvas);
    if (layers.RunPlot()) {
        DrawHeldRuns(canvas, layers.held, layers.onView);
        if (layers.StripShown()) {
            DrawDosingStrip(canvas, layers.Shown(), layers.held, StripTop());
        }
        DrawHeldLegend(canvas, layers.held, HeldLegendTop(layers.StripShown()));
    }
    if (layers.preview) {
        canvas.SetFontColour(plot::kRed);
        canvas.TextOut(300, 384, "Preview - press Run");  // under the legend, clear of the rest
    }
}

TImage::TImage(const TPlotCanvas& canvas, const plot::Recording& drawing, const ViewLayers& layers,
               QWidget* parent)
    : QWidget(parent), canvas_(canvas), drawing_(drawing), layers_(layers) {
    setObjectName("Image1");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);  // by Tab and by a click
    SetActualSize(false);
}

void TImage::SetActualSize(bool actual) {
    actual_ = actual;
    if (actual) {
        setFixedSize(canvas_.Image().size());
    } else {
        setMinimumSize(plot::kWidth / 4, plot::kHeight / 4);
        // Lifts the maximum that setFixedSize left behind; otherwise the widget could not grow
        // after being at actual size.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    Changed();
    updateGeometry();
}

void TImage::Changed() {
    cache_ = QPixmap();
    update();
}

QRectF TImage::ViewRect() const {
    const double height = layers_.Height();
    // The tighter direction decides: a 1200 x 400 widget with a view height of 400 gives min(2, 1)
    // = 1, so 300 pixels stay free on either side.
    const double scale = std::min(width() / double(plot::kWidth), this->height() / height);
    const QSizeF size(plot::kWidth * scale, height * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (this->height() - size.height()) / 2),
                  size);
}

QSize TImage::sizeHint() const {
    return QSize(plot::kWidth, plot::kHeight);
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (actual_) {
        painter.drawImage(0, 0, canvas_.Image());
        return;
    }
    // The resolution of what is painted on: the screen, or an image of another ratio.
    const qreal ratio = std::max(devicePixelRatioF(), painter.deviceTransform().m11());
    // The pixmap's size is in device pixels, so a resize or another screen ratio no longer matches
    // and renders anew, as does the null pixmap left by Changed.
    if (cache_.isNull() || cache_.size() != size() * ratio) {
        cache_ = QPixmap(size() * ratio);
        cache_.setDevicePixelRatio(ratio);
        QPainter layers(&cache_);
        // Around the plot the window's own colour; the plot itself is white, like paper.
        layers.fillRect(rect(), palette().window());
        VectorCanvas vectors(layers, ViewRect(), layers_.Height());
        vectors.Clear();
        plot::SafeColourCanvas safe(vectors);
        plot::Canvas& canvas = layers_.safeColours ? static_cast<plot::Canvas&>(safe) : vectors;
        DrawView(canvas, drawing_, layers_);
    }
    painter.drawPixmap(0, 0, cache_);
    if (layers_.RunPlot() && layers_.cursor >= 0) {
        VectorCanvas canvas(painter, ViewRect(), layers_.Height());
        DrawCursor(canvas, layers_.cursor, layers_.StripShown());
    }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QRectF view = ViewRect();
    if (actual_ || view.isEmpty() || !cursorTo) {
        return;
    }
    const double x = (event->position().x() - view.left()) * plot::kWidth / view.width();
    // Minute 0 lies at x = 40 and minute 120 at x = 440, 0.3 minutes a pixel. Five pixels beyond
    // either end still count: x = 445 gives 121.5, rounded to 122 and clamped to 120.
    if (x >= 35 && x <= 445) {
        cursorTo(std::clamp(static_cast<int>(std::lround((x - 40) * 0.3)), 0, 120));
    }
}

void TImage::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    if (!actual_ && cursorBy && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        cursorBy(event->key() == Qt::Key_Left ? -step : step);
        event->accept();  // the arrows neither move the focus nor scroll
        return;
    }
    QWidget::keyPressEvent(event);
}
