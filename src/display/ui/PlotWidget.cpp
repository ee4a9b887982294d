/*
 * Shows a plot scaled to its widget and lays a box of values beside the cursor line, or shows the
 * picture's own pixels. The slow part, the plot with its layers, is rendered into cache_ and
 * reused until the size, the screen ratio or the content changes; the cursor and the box are drawn
 * afresh at each fitted paint. ViewRect is the one mapping between widget and picture, used for
 * painting, for the mouse and for tool tips. The widget reads its state from view_ and never
 * changes it: input goes out through cursorTo and cursorBy, and the owner has to ask for a repaint
 * afterwards.
 */
#include "display/ui/PlotWidget.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display/Layers.h"
#include "display/Plot.h"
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
        // setFixedSize sets both the minimum and the maximum, so both are replaced here to make
        // the widget resizable again.
        setMinimumSize(plot::kWidth / 4, plot::kHeight / 4);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    Changed();
    updateGeometry();
}

void TImage::Changed() {
    // The null pixmap forces a new rendering at the next paint. After a mere cursor move update()
    // is enough, as the cursor is not part of the cache.
    cache_ = QPixmap();
    update();
}

QRectF TImage::ViewRect() const {
    const double height = view_.Height();
    // One scale for both directions keeps the shape, and what is left over in the other direction
    // is split evenly by the centring below.
    const double scale = std::min(width() / double(plot::kWidth), this->height() / height);
    const QSizeF size(plot::kWidth * scale, height * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (this->height() - size.height()) / 2),
                  size);
}

namespace {

// The box's paper, a pale yellow that nothing of the plot is drawn in, and its frame.
const QColor kBoxPaper(255, 250, 222, 235);
const QColor kBoxFrame(96, 96, 96);
// The box's text, in the picture's pixels: nearly the plot's own 12.
constexpr double kBoxTextPixels = 11;

// The box laid out in the widget: its rectangle, the font and the columns' widths.
struct BoxLayout {
    QRectF rect;
    QFont font;
    double line = 0;     // the height of a line
    double padding = 0;  // inside the frame and between the columns
    std::vector<double> widths;
};

// Lays the box out in widget coordinates. ReadOutBox and DrawReadOutBox both call it with the same
// inputs, so the reported place and the drawn one agree. There is no box without a minute, without
// rows or in an empty view.
std::optional<BoxLayout> LayOutBox(const ReadOutTable& table, const QRectF& view, int cursor,
                                   const QFont& base) {
    if (table.minute < 0 || table.rows.empty() || view.isEmpty()) {
        return std::nullopt;
    }
    const double scale = view.width() / plot::kWidth;
    BoxLayout box;
    box.font = base;
    // The text grows with the view but stays legible: a view 1200 wide has scale 2 and 22-pixel
    // text, one 300 wide would get 6 and is held at 8.
    box.font.setPixelSize(std::max(8, static_cast<int>(std::lround(kBoxTextPixels * scale))));
    const QFontMetricsF metrics(box.font);
    box.line = metrics.height();
    box.padding = std::max(3.0, metrics.averageCharWidth());
    const auto wide = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    // Entry 0 is the labels' width and entry c + 1 that of column c, so a row must not have more
    // cells than the table has columns.
    box.widths.assign(table.columns.size() + 1, 0.0);
    for (const ReadOutTable::Row& row : table.rows) {
        box.widths[0] = std::max(box.widths[0], wide(row.label));
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            box.widths[c + 1] = std::max(box.widths[c + 1], wide(row.cells[c]));
        }
    }
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        box.widths[c + 1] = std::max(
            {box.widths[c + 1], wide(table.columns[c].name), wide(table.columns[c].brief)});
    }
    // Padding goes before the first column and after each one: widths of 40, 30 and 30 with a
    // padding of 6 make 100 + 4 * 6 = 124.
    double across = box.padding;
    for (const double w : box.widths) {
        across += w + box.padding;
    }
    const std::string title = "Minute " + std::to_string(table.minute);
    across = std::max(across, wide(title) + 2 * box.padding);
    // The minute, the columns' names and units, then a line per run.
    const double down = (3 + static_cast<double>(table.rows.size())) * box.line + box.padding;
    // Right of the line while there is room before the picture's edge, else left of it.
    const double lineX = view.left() + MinuteX(cursor) * scale;
    const double gap = 4 * scale;
    // At scale 1 in a view from 0 to 600, a line at 500 and a box 120 wide would end at 624,
    // beyond 596, so the box moves to 500 - 4 - 120 = 376.
    double left = lineX + gap;
    if (left + across > view.right() - gap) {
        left = lineX - gap - across;
    }
    // A box too wide for the left side starts at the view's edge, even if it then covers the line.
    left = std::max(left, view.left());
    box.rect = QRectF(left, view.top() + (kPlotTop + 2) * scale, across, down);
    return box;
}

}  // namespace

QRectF TImage::ReadOutBox() const {
    if (actual_ || !view_.RunPlot() || view_.Cursor() < 0) {
        return {};
    }
    const std::optional<BoxLayout> box =
        LayOutBox(view_.ReadOutRows(), ViewRect(), view_.Cursor(), font());
    return box ? box->rect : QRectF();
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
        // dashes_ outlives the pixmap: a resize or Changed discards cache_, but the next rendering
        // is handed the same dashes.
        VectorCanvas vectors(layers, ViewRect(), view_.Height(), &dashes_);
        vectors.Clear();
        plot::SafeColourCanvas safe(vectors);
        plot::Canvas& canvas = view_.SafeColours() ? static_cast<plot::Canvas&>(safe) : vectors;
        view_.Draw(canvas, drawing_);
        dashes_.KeepOnlyUsed();
    }
    painter.drawPixmap(0, 0, cache_);
    if (view_.RunPlot() && view_.Cursor() >= 0) {
        {
            // The braces end this canvas before the box is drawn with the same painter.
            VectorCanvas canvas(painter, ViewRect(), view_.Height());
            view_.DrawCursorOn(canvas);
        }
        DrawReadOutBox(painter);
    }
}

void TImage::DrawReadOutBox(QPainter& painter) const {
    const ReadOutTable table = view_.ReadOutRows();
    const std::optional<BoxLayout> box = LayOutBox(table, ViewRect(), view_.Cursor(), font());
    if (!box) {
        return;
    }
    // The pen, brush, font and hints set below are undone by restore() at the end, so the caller's
    // painter comes back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QPen(kBoxFrame, 1));
    // An alpha of 235 out of 255 lets the curves under the box show through faintly.
    painter.setBrush(kBoxPaper);
    // A pen one unit wide reaches half a unit to each side of its path; moving the path in by 0.5
    // keeps the frame within the laid-out rectangle.
    painter.drawRect(box->rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(Qt::black);
    const double pad = box->padding;
    double y = box->rect.top() + pad / 2;
    // Draws one line of cells and moves y down, so the calls have to come from top to bottom. A
    // text without a column width is left out.
    const auto line = [&](const std::vector<std::string>& texts) {
        double x = box->rect.left() + pad;
        for (std::size_t c = 0; c < texts.size() && c < box->widths.size(); ++c) {
            const QRectF cell(x, y, box->widths[c], box->line);
            // The runs' labels to the left, the values to the right.
            constexpr int kLabel = Qt::AlignLeft | Qt::AlignVCenter;
            constexpr int kValue = Qt::AlignRight | Qt::AlignVCenter;
            painter.drawText(cell, c == 0 ? kLabel : kValue, QString::fromStdString(texts[c]));
            x += box->widths[c] + pad;
        }
        y += box->line;
    };
    QFont bold = box->font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(box->rect.left() + pad, y, box->rect.width() - 2 * pad, box->line),
                     Qt::AlignLeft | Qt::AlignVCenter, QString("Minute %1").arg(table.minute));
    y += box->line;
    // The empty first entry takes the labels' column, so that names and units stand over their
    // values.
    std::vector<std::string> names{""};
    std::vector<std::string> units{""};
    for (const ReadOutTable::Column& column : table.columns) {
        names.push_back(column.name);
        units.push_back(column.brief);
    }
    painter.setFont(box->font);
    line(names);
    line(units);
    for (const ReadOutTable::Row& row : table.rows) {
        std::vector<std::string> texts{row.label};
        texts.insert(texts.end(), row.cells.begin(), row.cells.end());
        line(texts);
    }
    painter.restore();
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QRectF view = ViewRect();
    if (actual_ || view.isEmpty() || !cursorTo) {
        return;
    }
    // Undoes the view's offset and scale: in a view 1200 wide that starts at 50, a pointer at 650
    // is at x = 300 of the picture. Where MinuteAtX finds no minute, the cursor stays put.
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
        // One factor serves both axes because the view keeps the picture's shape.
        tip = view_.ToolTipAt((help->pos().x() - view.left()) * scale,
                              (help->pos().y() - view.top()) * scale);
    }
    if (tip.empty()) {
        // Takes away a tip still showing from another spot. Returning true below keeps QWidget's
        // own tool tip handling out, even for an ignored event.
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
    }
    return true;
}
