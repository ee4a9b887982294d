/*
 * Builds a one-page A4 handout as PDF bytes in memory, and turns a run's dosing into the lines of
 * text printed on it. HandoutPdf works down the page with one running position, y: each block is
 * drawn at y, then y grows by the block's height and a small gap, so the order of the statements
 * is the order on paper. Paragraph draws wrapped text in the painter's current font and reports
 * its height, so the font has to be set before each call. The run's details and the endpoints are
 * left out when the content has none.
 */
#include "display/ui/Handout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "display/ClinicalWarning.h"
#include "display/Layers.h"
#include "display/ui/VectorCanvas.h"
#include "model/DataSets.h"
#include "platform/Platform.h"
#include "protocols/ResultSet.h"

namespace {

// The page layout's own margins are zero, so this is the only space kept at the paper's edge.
constexpr double kMargin = 42;  // points
constexpr int kListedChanges = 20;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Writes text from the top down within the page's width; returns the height it took.
double Paragraph(QPainter& painter, double top, double width, const QString& text) {
    // The height is far more than a page, so the measured height is that of the wrapped text and
    // isn't cut short by the rectangle.
    const QRectF room(kMargin, top, width, 10000);
    const QRectF used = painter.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft, text);
    painter.drawText(room, Qt::TextWordWrap | Qt::AlignLeft, text);
    return used.height();
}

}  // namespace

std::vector<std::string> ScheduleLines(const TRun& run) {
    std::vector<std::string> lines;
    // This protocol sets a new rate every minute, so one line stands for the whole schedule; the
    // starting bolus is that of the first change, or 0 when there are none.
    if (run.protocol == kConstantConcentration) {
        lines.push_back(
            "Constant concentration: target " + ShortNumber(run.dosing.targetMgPerL, 3) +
            " mg/l, starting with " +
            ShortNumber(run.dosing.changes.empty() ? 0 : run.dosing.changes.front().BolusMgPerKg(),
                        3) +
            " mg/kg and a new rate every minute.");
        return lines;
    }
    const std::size_t count = run.dosing.changes.size();
    for (std::size_t i = 0; i < count && i < static_cast<std::size_t>(kListedChanges); ++i) {
        const DoseChange& c = run.dosing.changes[i];
        lines.push_back("Minute " + ShortNumber(c.minute, 1) + ": bolus " +
                        ShortNumber(c.BolusMgPerKg(), 3) + " mg/kg, infusion " +
                        ShortNumber(c.RateMgPerKgPerHour(), 3) + " mg/kg/h");
    }
    // The test also keeps the unsigned subtraction from wrapping: 25 changes give 20 lines and
    // "and 5 more", while exactly 20 give no extra line.
    if (count > static_cast<std::size_t>(kListedChanges)) {
        lines.push_back("and " + std::to_string(count - kListedChanges) + " more");
    }
    return lines;
}

QByteArray HandoutPdf(const HandoutContent& content) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner block so that both are gone, and the PDF is
        // complete in the buffer, before bytes is returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("Tenavex"));
        // At 72 dots per inch one painter unit is one point, which the margin, the gaps and the
        // row heights rely on.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw PlatformError("Cannot make the handout.");
        }
        const double pageWidth = writer.width();
        // A4 is 595 points wide, so 511 are left between the margins.
        const double width = pageWidth - 2 * kMargin;
        double y = kMargin;

        QFont title("DejaVu Sans");
        title.setPointSizeF(14);
        title.setBold(true);
        painter.setFont(title);
        y += Paragraph(painter, y, width, content.title) + 6;

        // The plot as on screen, as wide as the text leaves room for the rest below it.
        const double plotHeight = std::min(width * content.viewHeight / plot::kWidth, 330.0);
        // Worked back from the capped height to keep the plot's proportions: a 600 x 400 view
        // would be 341 high at full width, so it is held to 330 and becomes 495 wide, centred with
        // 8 points to spare on each side.
        const double plotWidth = plotHeight * plot::kWidth / content.viewHeight;
        DrawVectors(painter, QRectF(kMargin + (width - plotWidth) / 2, y, plotWidth, plotHeight),
                    content.view, content.viewHeight, content.safeColours);
        y += plotHeight + 8;

        QFont body("DejaVu Sans");
        body.setPointSizeF(8);
        QFont bold = body;
        bold.setBold(true);
        const TRun* run = content.run;
        if (run != nullptr) {
            painter.setFont(bold);
            // The name can be null, and the heading is then printed with nothing after it; the
            // protocol line below is handled the same way.
            const char* set = DataSetName(run->tag);
            y += Paragraph(painter, y, width,
                           QStringLiteral("Parameter set: ") + (set != nullptr ? set : "")) +
                 1;
            painter.setFont(body);
            const RunConstants& k = run->constants;
            const auto value = [](const char* name, double v, const char* unit) {
                return QString::fromUtf8(name) + " = " + Text(ShortNumber(v, 8)) + " " + unit;
            };
            QStringList constants = {value("v1", k.v1, "l"),      value("v2", k.v2, "l"),
                                     value("v3", k.v3, "l"),      value("k12", k.k12, "/min"),
                                     value("k21", k.k21, "/min"), value("k10", k.k10, "/min"),
                                     value("k20", k.k20, "/min"), value("k1e", k.k1e, "/min"),
                                     value("ke0", k.ke0, "/min")};
            y += Paragraph(painter, y, width, constants.join(",  ")) + 5;

            painter.setFont(bold);
            const char* protocol = ProtocolLine(run->protocol);
            y += Paragraph(painter, y, width,
                           QStringLiteral("Protocol: ") + (protocol != nullptr ? protocol : "")) +
                 1;
            painter.setFont(body);
            QStringList schedule;
            for (const std::string& line : ScheduleLines(*run)) {
                schedule << Text(line);
            }
            y += Paragraph(painter, y, width, schedule.join("\n")) + 5;
        }

        if (!content.runs.empty()) {
            // The endpoints, a column per run so that the table fits the page.
            painter.setFont(bold);
            y += Paragraph(painter, y, width, "Endpoints") + 1;
            painter.setFont(body);
            // The table is turned on its side: names[row] labels a line, and fields[c][row] is
            // that endpoint for run c.
            const std::vector<std::string>& names = EndpointsColumns();
            std::vector<std::vector<std::string>> fields;
            for (const LabelledRun& r : content.runs) {
                fields.push_back(EndpointsFields(r));
            }
            // Measured for the writer rather than the screen, so that row heights and shortened
            // text match the page's resolution.
            const QFontMetricsF metrics(body, &writer);
            const double line = metrics.height();
            const double nameWidth = width * 0.3;
            // There is at least one run here, so the division is sound; four runs get about 89
            // points each beside a name column of 153.
            const double columnWidth = (width - nameWidth) / static_cast<double>(fields.size());
            for (std::size_t row = 0; row < names.size(); ++row) {
                painter.drawText(QRectF(kMargin, y, nameWidth, line), Qt::AlignLeft,
                                 Text(names[row]));
                for (std::size_t c = 0; c < fields.size(); ++c) {
                    const QString field = row < fields[c].size() ? Text(fields[c][row]) : "";
                    // Cells stay on one line: text too long for its column ends in an ellipsis,
                    // and 4 points are kept free before the next column.
                    painter.drawText(
                        QRectF(kMargin + nameWidth + columnWidth * static_cast<double>(c), y,
                               columnWidth - 4, line),
                        Qt::AlignLeft, metrics.elidedText(field, Qt::ElideRight, columnWidth - 4));
                }
                y += line;
            }
            y += 3;
            QStringList notes;
            for (const std::string& note : EndpointsNotes(content.runs)) {
                notes << Text(note);
            }
            y += Paragraph(painter, y, width, notes.join("\n")) + 6;
        }

        painter.setFont(body);
        y += Paragraph(painter, y, width, Text(ClinicalWarningText()).trimmed()) + 6;
        // The closing line follows the text but starts no lower than one margin above the bottom
        // edge, at 800 of A4's 842 points, so it stays on the page.
        painter.drawText(QRectF(kMargin, std::min(y + 4, writer.height() - kMargin), width, 14),
                         Qt::AlignLeft,
                         "Made with Tenavex " + content.version + " on " + content.date + ".");
        painter.end();
    }
    return bytes;
}
