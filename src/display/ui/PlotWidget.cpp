#include "display/ui/PlotWidget.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "display/SafeColours.h"
#include "display/render/PlotCanvas.h"
#include "display/render/VectorCanvas.h"

TImage::TImage(const TPlotCanvas& canvas, const plot::Recording& drawing, const DisplayView& view,
               QWidget* parent)
    : QWidget(parent), canvas_(canvas), drawing_(drawing), view_(view) {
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
    const double height = view_.Height();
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
    if (cache_.isNull() || cache_.size() != size() * ratio) {
        cache_ = QPixmap(size() * ratio);
        cache_.setDevicePixelRatio(ratio);
        QPainter layers(&cache_);
        // Around the plot the window's own colour; the plot itself is white, like paper.
        layers.fillRect(rect(), palette().window());
        VectorCanvas vectors(layers, ViewRect(), view_.Height(), &dashes_);
        vectors.Clear();
        plot::SafeColourCanvas safe(vectors);
        plot::Canvas& canvas = view_.SafeColours() ? static_cast<plot::Canvas&>(safe) : vectors;
        view_.Draw(canvas, drawing_);
        dashes_.KeepOnlyUsed();
    }
    painter.drawPixmap(0, 0, cache_);
    if (view_.RunPlot() && view_.Cursor() >= 0) {
        VectorCanvas canvas(painter, ViewRect(), view_.Height());
        view_.DrawCursorOn(canvas);
    }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QRectF view = ViewRect();
    if (actual_ || view.isEmpty() || !cursorTo) {
        return;
    }
    const double x = (event->position().x() - view.left()) * plot::kWidth / view.width();
    if (const std::optional<int> minute = DisplayView::MinuteAtX(x)) {
        cursorTo(*minute);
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

bool TImage::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QRectF view = ViewRect();
    std::string tip;
    if (!actual_ && !view.isEmpty()) {
        const double scale = plot::kWidth / view.width();
        tip = view_.ToolTipAt((help->pos().x() - view.left()) * scale,
                              (help->pos().y() - view.top()) * scale);
    }
    if (tip.empty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
    }
    return true;
}
