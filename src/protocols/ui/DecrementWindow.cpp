#include "protocols/ui/DecrementWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"
#include "platform/SaveDialog.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/OneWindow.h"

namespace {

// The curves of the chart, in the colours of the plot's legend: plasma blue, effect maroon.
struct Series {
    const char* label;
    QColor colour;
    Qt::PenStyle style;
    std::optional<double> DecrementRow::*minutes;
};
const Series kSeries[] = {
    {"plasma -50 %", QColor(0, 0, 255), Qt::SolidLine, &DecrementRow::plasmaHalf},
    {"plasma -80 %", QColor(0, 0, 255), Qt::DashLine, &DecrementRow::plasmaFifth},
    {"effect -50 %", QColor(128, 0, 0), Qt::SolidLine, &DecrementRow::effectHalf},
};

int SeriesCount(const DecrementTable& table) {
    return table.effectModelled ? 3 : 2;
}

// A tick step for the minutes axis that gives at most eight intervals, and the top of the
// axis: a whole number of steps at or above every time.
struct MinutesAxis {
    int step = 10;
    int top = 60;
};
MinutesAxis AxisFor(const DecrementTable& table) {
    double longest = 0;
    for (const DecrementRow& row : table.rows) {
        for (int s = 0; s < SeriesCount(table); ++s) {
            if (const std::optional<double>& t = row.*kSeries[s].minutes) {
                longest = std::max(longest, *t);
            }
        }
    }
    MinutesAxis axis;
    if (longest <= 0) {
        return axis;
    }
    for (const int step : {1, 2, 5, 10, 20, 30, 60, 120}) {
        axis.step = step;
        if (longest <= 8.0 * step) {
            break;
        }
    }
    axis.top = axis.step * std::max(1, static_cast<int>(std::ceil(longest / axis.step)));
    return axis;
}

// The chart: each time against D, with the axes, their labels and a legend, drawn as vectors
// for whatever pixel ratio the screen has. One-pixel lines lie on pixel centres, so that they
// stay sharp at ratio 1 and fill whole device pixels at ratio 2.
class DecrementChart : public QWidget {
  public:
    explicit DecrementChart(QWidget* parent) : QWidget(parent) {
        setObjectName("DecrementChart");
        SetPaper(this);
        setAutoFillBackground(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void SetTable(const DecrementTable* table) {
        table_ = table;
        update();
    }
    QSize sizeHint() const override { return {600, 420}; }
    QSize minimumSizeHint() const override { return {320, 240}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font());
        if (table_ != nullptr) {
            Draw(painter, *table_);
        }
    }

  private:
    void Draw(QPainter& painter, const DecrementTable& table) const {
        const QFontMetrics metrics(font());
        const int line = metrics.height();
        const MinutesAxis axis = AxisFor(table);
        const int tick = std::max(4, line / 3);
        const int left =
            line + tick + metrics.horizontalAdvance(QString::number(axis.top)) + line / 2 + 4;
        const int right = width() - metrics.horizontalAdvance("240") / 2 - line;
        // The legend above the plot area: a sample of each curve and its name, as many to a
        // row as fit.
        struct Entry {
            const Series* series;
            QString label;
            QPointF at;  // the sample's left end
        };
        std::vector<Entry> legend;
        QPointF at(left, line * 0.75);
        for (int s = 0; s < SeriesCount(table); ++s) {
            const QString label = QString(kSeries[s].label) + " (min)";
            const double across = 2 * line + 4 + metrics.horizontalAdvance(label);
            if (at.x() > left && at.x() + across > right) {
                at = QPointF(left, at.y() + line);
            }
            legend.push_back({&kSeries[s], label, at});
            at.rx() += across + 2 * line;
        }
        const int top = static_cast<int>(at.y() + line * 1.25);
        const int bottom = height() - 2 * line - tick - 6;
        if (right - left < 40 || bottom - top < 40) {
            return;
        }
        const auto x = [&](double duration) {
            return left + (right - left) * duration / kDecrementLongestMinutes;
        };
        const auto y = [&](double minutes) { return bottom - (bottom - top) * minutes / axis.top; };

        // Grid and ticks of the minutes axis, and the frame of the plot area.
        const QColor grid(208, 208, 208);
        for (int m = 0; m <= axis.top; m += axis.step) {
            const double gridY = std::round(y(m)) + 0.5;
            painter.setPen(QPen(grid, 1));
            painter.drawLine(QPointF(left + 0.5, gridY), QPointF(right + 0.5, gridY));
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(QPointF(left - tick + 0.5, gridY), QPointF(left + 0.5, gridY));
            const QString label = QString::number(m);
            painter.drawText(QRectF(0, gridY - line, left - tick - 3, 2 * line),
                             Qt::AlignRight | Qt::AlignVCenter, label);
        }
        for (int d = 0; d <= kDecrementLongestMinutes; d += 30) {
            const double tickX = std::round(x(d)) + 0.5;
            painter.drawLine(QPointF(tickX, bottom + 0.5), QPointF(tickX, bottom + tick + 0.5));
            painter.drawText(QRectF(tickX - 2 * line, bottom + tick + 2, 4 * line, line),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(d));
        }
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(left + 0.5, top + 0.5, right - left, bottom - top));

        // Axis labels: D along the bottom, the minutes after the stop up the left side.
        painter.drawText(QRectF(left, height() - line - 4, right - left, line), Qt::AlignCenter,
                         "Duration of the infusion D (min)");
        painter.save();
        painter.translate(2, (top + bottom) / 2.0);
        painter.rotate(-90);
        painter.drawText(QRectF(-(bottom - top) / 2.0, 0, bottom - top, line), Qt::AlignCenter,
                         "Minutes after the infusion stops");
        painter.restore();

        // The curves, broken where a level is not reached, each point also marked.
        painter.setClipRect(QRectF(left, top - 4, right - left + 5, bottom - top + 8));
        for (int s = 0; s < SeriesCount(table); ++s) {
            const Series& series = kSeries[s];
            QPen pen(series.colour, 2, series.style, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(pen);
            QPainterPath path;
            bool joined = false;
            for (const DecrementRow& row : table.rows) {
                const std::optional<double>& minutes = row.*series.minutes;
                if (!minutes) {
                    joined = false;
                    continue;
                }
                const QPointF point(x(row.durationMinutes), y(*minutes));
                joined ? path.lineTo(point) : path.moveTo(point);
                joined = true;
            }
            painter.drawPath(path);
        }
        painter.setClipping(false);

        for (const Entry& entry : legend) {
            const double middle = entry.at.y();
            painter.setPen(QPen(entry.series->colour, 2, entry.series->style, Qt::FlatCap));
            painter.drawLine(entry.at, QPointF(entry.at.x() + 2 * line, middle));
            painter.setPen(QPen(Qt::black, 1));
            painter.drawText(
                QRectF(entry.at.x() + 2 * line + 4, middle - line, 20 * line, 2 * line),
                Qt::AlignLeft | Qt::AlignVCenter, entry.label);
        }
    }

    const DecrementTable* table_ = nullptr;
};

std::string CsvName(int32_t dataset) {
    const char* word = DataSetWord(dataset);
    return std::string("decrement-") + (word != nullptr ? word : "times") + ".csv";
}

QString Caption(const DecrementTable& table) {
    const char* name = DataSetName(table.dataset);
    return QString(
               "%1: an infusion of %2 mg/kg/h without a bolus for D minutes; the minutes "
               "from its stop until the concentration has fallen to 50 % (and the plasma to "
               "20 %) of its value at the stop.")
        .arg(name != nullptr ? name : "Data set",
             QString::fromStdString(FixedText(kDecrementRateMgPerKgPerHour, 0, 1)));
}

}  // namespace

struct TDecrementWindow::Controls {
    DecrementTable table;
    std::string text;
    std::string csv;
    QLabel* caption = nullptr;
    QLabel* overflow = nullptr;
    DecrementChart* chart = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* notes = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;
};

TDecrementWindow::TDecrementWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Controls>()) {
    setObjectName("DecrementWindow");
    setWindowTitle("Decrement times");

    ui_->caption = new QLabel(this);
    ui_->caption->setObjectName("DecrementCaption");
    ui_->caption->setWordWrap(true);
    ui_->caption->setTextFormat(Qt::PlainText);

    // Said when runs of the table overflow; in the place of the chart and the table when
    // every run does.
    ui_->overflow = new QLabel(this);
    ui_->overflow->setObjectName("DecrementOverflow");
    ui_->overflow->setWordWrap(true);
    ui_->overflow->setTextFormat(Qt::PlainText);
    ui_->overflow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = ui_->overflow->font();
    bold.setBold(true);
    ui_->overflow->setFont(bold);
    ui_->overflow->hide();

    ui_->chart = new DecrementChart(this);
    ui_->chart->setAccessibleName("Decrement times against the duration of the infusion");

    ui_->grid = new QTableWidget(this);
    QTableWidget* grid = ui_->grid;
    grid->setObjectName("DecrementTable");
    grid->setAccessibleName("Decrement times for each duration");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);

    ui_->notes = new QLabel(
        "The model is linear: the times are the same at any rate of infusion. \"-\": the level "
        "is not reached within 600 minutes after the stop.",
        this);
    ui_->notes->setObjectName("DecrementNotes");
    ui_->notes->setWordWrap(true);
    ui_->notes->setTextFormat(Qt::PlainText);

    QStyle* look = style();
    ui_->copyButton =
        NewButton("&Copy", {}, this, "CopyButton", "Copy the whole table to the clipboard as text");
    ui_->saveButton =
        NewButton("Save CS&V...", {}, this, "SaveCsvButton", "Write the table to a CSV file");
    ui_->helpButton = NewButton("&Help", {}, this, "HelpButton", "What decrement times are");
    ui_->helpButton->setIcon(look->standardIcon(QStyle::SP_DialogHelpButton));
    ui_->closeButton = NewButton("Cl&ose", {}, this, "CloseButton", "Close this window");
    ui_->closeButton->setIcon(look->standardIcon(QStyle::SP_DialogCloseButton));
    ConnectGuarded(ui_->copyButton, [this] { CopyClick(); });
    ConnectGuarded(ui_->saveButton, [this] { SaveCsvClick(); });
    ConnectGuarded(ui_->helpButton, [this] { HelpClick(); });
    ConnectGuarded(ui_->closeButton, [this] { CloseClick(); });

    // Ctrl+C wherever the focus is, a cell of the table too: the whole table, never one cell.
    AddWindowShortcut(this, QKeySequence::Copy, "CopyTable", [this] { CopyClick(); });

    auto* middle = new QHBoxLayout;
    middle->addWidget(ui_->chart, 3);
    middle->addWidget(grid, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ui_->copyButton, ui_->saveButton, ui_->helpButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(ui_->closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(ui_->caption);
    column->addWidget(ui_->overflow);
    column->addLayout(middle, 1);
    column->addWidget(ui_->notes);
    column->addLayout(buttons);

    setTabOrder(grid, ui_->copyButton);
    setTabOrder(ui_->copyButton, ui_->saveButton);
    setTabOrder(ui_->saveButton, ui_->helpButton);
    setTabOrder(ui_->helpButton, ui_->closeButton);
    CloseOnEscape(this, [this] { CloseClick(); });
    KeepOnScreenWhenShown(this);
    resize(1000, 640);
}

TDecrementWindow::~TDecrementWindow() = default;

void TDecrementWindow::SetTable(const DecrementTable& table) {
    ui_->table = table;
    ui_->text = DecrementText(table);
    ui_->csv = DecrementCsv(table);
    ui_->caption->setText(Caption(table));
    ui_->chart->SetTable(&ui_->table);
    const std::optional<std::string> overflow = DecrementOverflowText(table);
    ui_->overflow->setText(QString::fromStdString(overflow.value_or("")));
    ui_->overflow->setVisible(overflow.has_value());
    const bool anyTime = !EveryDecrementRunOverflows(table);
    for (QWidget* part : {static_cast<QWidget*>(ui_->chart), static_cast<QWidget*>(ui_->grid),
                          static_cast<QWidget*>(ui_->notes)}) {
        part->setVisible(anyTime);
    }

    QTableWidget* grid = ui_->grid;
    const std::vector<std::string> columns = DecrementColumns(table.effectModelled);
    grid->clear();
    grid->setColumnCount(static_cast<int>(columns.size()));
    grid->setRowCount(static_cast<int>(table.rows.size()));
    // The unit on a line of its own under each name, so that the chart keeps most of the
    // width; the whole name is the header's tool tip.
    QStringList headers;
    for (const std::string& name : columns) {
        headers << QString::fromStdString(name).replace(" (min)", "\n(min)");
    }
    grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < grid->columnCount(); ++c) {
        grid->horizontalHeaderItem(c)->setToolTip(QString::fromStdString(columns[c]));
    }
    for (int r = 0; r < grid->rowCount(); ++r) {
        const std::vector<std::string> fields =
            DecrementFields(table.rows[static_cast<std::size_t>(r)], table.effectModelled);
        for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(fields[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    if (grid->rowCount() > 0) {
        grid->setCurrentCell(0, 0);
    }
    grid->resizeColumnsToContents();
    grid->resizeRowsToContents();
    // The table as wide as its columns; the chart takes the rest.
    grid->setFixedWidth(grid->horizontalHeader()->length() + 2 * grid->frameWidth() +
                        grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

const DecrementTable& TDecrementWindow::Table() const {
    return ui_->table;
}

const std::string& TDecrementWindow::Text() const {
    return ui_->text;
}

const std::string& TDecrementWindow::Csv() const {
    return ui_->csv;
}

void TDecrementWindow::CopyClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(ui_->text));
}

void TDecrementWindow::SaveCsvClick() {
    if (const std::optional<std::string> name =
            AskFileToWrite({kCsvFilter, "Save CSV", CsvName(ui_->table.dataset)}, "csv")) {
        SaveFileSafely(*name, ui_->csv);
    }
}

void TDecrementWindow::HelpClick() {
    platform().ShowHelp(kHelpFile, "decrement");
}

void TDecrementWindow::CloseClick() {
    close();
}

void ShowDecrementTimes() {
    TDecrementWindow& window = OneWindow<TDecrementWindow>();
    window.SetTable(ComputeDecrementTimes());
    ShowInFront(window);
}

TDecrementWindow* DecrementWindow() {
    return ExistingWindow<TDecrementWindow>();
}
