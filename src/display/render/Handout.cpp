#include "display/render/Handout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "display/ClinicalWarning.h"
#include "display/Layers.h"
#include "display/render/VectorCanvas.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/SetCard.h"
#include "platform/Platform.h"
#include "protocols/ResultSet.h"
#include "protocols/RunName.h"

namespace {

constexpr double kMargin = 42;          // points, on every side of every page
constexpr double kWarningGap = 6;       // between the last text of the first page and the warning
constexpr double kParagraphGap = 3;     // between the paragraphs of the warning
constexpr double kFooterGap = 8;        // between the last text of a page and its footer
constexpr double kHugeHeight = 100000;  // room enough for any paragraph to be measured in
constexpr char16_t kNoBreakSpace = 0xA0;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The text with a no-break space between each number and the unit after it, so that a line
// never ends between them.
QString UnitsKept(const QString& text) {
    static const QRegularExpression unit(
        QStringLiteral(R"((\d) ((?:mg/kg/h|mg/kg|mg/l|mg|kg|l|/min|min|h|%)(?![\w/])))"));
    QString kept = text;
    return kept.replace(unit, QStringLiteral("\\1") + QChar(kNoBreakSpace) + QStringLiteral("\\2"));
}

// A text set in a box: a paragraph, a table cell, the footer.
struct Piece {
    QRectF box;
    QString text;
    QFont font;
    int flags = 0;
};

// A part of the page that a page break never splits (a paragraph, a line of the schedule, a
// row of the table), its pieces placed from its top at 0.
struct Row {
    std::vector<Piece> pieces;
    double height = 0;
    double after = 0;           // the space below it, dropped at the foot of a page
    bool keepWithNext = false;  // never the last row of a page when a row follows
};

// Rows that belong together, and what a later page repeats above the rest of them: the heading
// marked as continued and, for a table, its header row.
struct Block {
    std::vector<Row> rows;
    std::vector<Row> continued;
};

// Measures texts as the painter will draw them. Lines break at spaces only (never at a
// no-break space, nor inside "0.6mg/kg" as Qt's own wrapping would); a word wider than the
// line is broken where the line ends.
class Setter {
  public:
    Setter(QPainter& painter, QPaintDevice* device) : painter_(painter), device_(device) {}

    Piece Set(const QFont& font, double x, double width, const QString& text,
              int align = Qt::AlignLeft) const {
        const QString lines = Wrapped(QFontMetricsF(font, device_), width, UnitsKept(text));
        painter_.setFont(font);
        const QRectF used = painter_.boundingRect(QRectF(x, 0, width, kHugeHeight), align, lines);
        return {QRectF(x, 0, width, used.height()), lines, font, align};
    }

    Row Paragraph(const QFont& font, double width, const QString& text, double after,
                  bool keepWithNext = false) const {
        Piece piece = Set(font, kMargin, width, text);
        const double height = piece.box.height();
        return {{std::move(piece)}, height, after, keepWithNext};
    }

  private:
    static QString Wrapped(const QFontMetricsF& metrics, double width, const QString& text) {
        // The width of a line grows by each word and its space; the whole line is measured
        // again only where that sum comes near the limit, so that a kerning across a space
        // can never decide wrongly and a paragraph is not measured word by word from its start.
        constexpr double kNearLimit = 2;  // points, far more than any kerning
        QStringList lines;
        for (const QString& paragraph : text.split('\n')) {
            QString line;
            double lineWidth = 0;
            for (const QString& word : paragraph.split(' ')) {
                const QString longer = line.isEmpty() ? word : line + ' ' + word;
                double longerWidth = line.isEmpty()
                                         ? metrics.horizontalAdvance(word)
                                         : lineWidth + metrics.horizontalAdvance(' ' + word);
                if (std::abs(longerWidth - width) < kNearLimit) {
                    longerWidth = metrics.horizontalAdvance(longer);
                }
                if (line.isEmpty() || longerWidth <= width) {
                    line = longer;
                    lineWidth = longerWidth;
                } else {
                    lines << line;
                    line = word;
                    lineWidth = metrics.horizontalAdvance(word);
                }
                // Only a single word can be wider than the line: it goes on in the next.
                while (line.size() > 1 && lineWidth > width) {
                    qsizetype fits = 1;
                    while (fits + 1 < line.size() &&
                           metrics.horizontalAdvance(line.left(fits + 1)) <= width) {
                        ++fits;
                    }
                    lines << line.left(fits);
                    line = line.mid(fits);
                    lineWidth = metrics.horizontalAdvance(line);
                }
            }
            lines << line;
        }
        return lines.join('\n');
    }

    QPainter& painter_;
    QPaintDevice* device_;
};

// Rows one under the other as one row.
Row Stacked(const std::vector<Row>& rows) {
    Row stack;
    double y = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (Piece piece : rows[i].pieces) {
            piece.box.translate(0, y);
            stack.pieces.push_back(std::move(piece));
        }
        stack.height = y + rows[i].height;
        y = stack.height + rows[i].after;
    }
    return stack;
}

// The pages' pieces, laid out from the top down.
struct Pages {
    std::vector<std::vector<Piece>> pieces;
    double firstEnd = 0;  // where the text of the first page ends
};

// Sets the blocks on the first page from top down to firstBottom, then on further pages from
// laterTop down to bottom. A block broken by a page goes on under its continued rows.
Pages Paginate(const std::vector<Block>& blocks, double top, double firstBottom, double laterTop,
               double bottom) {
    struct Flowing {
        const Row* row;
        const Block* block;
        bool firstOfBlock;
    };
    std::vector<Flowing> flow;
    for (const Block& block : blocks) {
        for (std::size_t i = 0; i < block.rows.size(); ++i) {
            flow.push_back({&block.rows[i], &block, i == 0});
        }
    }
    Pages pages;
    pages.pieces.emplace_back();
    pages.firstEnd = top;
    double y = top;
    bool fresh = false;  // nothing on the page yet: whatever comes is set there
    const auto place = [&](const Row& row) {
        for (Piece piece : row.pieces) {
            piece.box.translate(0, y);
            pages.pieces.back().push_back(std::move(piece));
        }
        if (pages.pieces.size() == 1) {
            pages.firstEnd = y + row.height;
        }
        y += row.height + row.after;
        fresh = false;
    };
    for (std::size_t i = 0; i < flow.size();) {
        // The rows that go together.
        std::size_t last = i;
        double height = flow[i].row->height;
        while (flow[last].row->keepWithNext && last + 1 < flow.size()) {
            height += flow[last].row->after + flow[last + 1].row->height;
            ++last;
        }
        const double limit = pages.pieces.size() == 1 ? firstBottom : bottom;
        if (y + height > limit && !fresh) {
            pages.pieces.emplace_back();
            y = laterTop;
            if (!flow[i].firstOfBlock) {
                for (const Row& row : flow[i].block->continued) {
                    place(row);
                }
            }
            fresh = true;
            continue;
        }
        for (; i <= last; ++i) {
            place(*flow[i].row);
        }
    }
    return pages;
}

}  // namespace

namespace {

// What a pharmacologist reads from the run's constants, in a sentence.
QString Figures(const TRun& run) {
    TModelState model;
    const RunConstants& k = run.constants;
    model.v1 = k.v1;
    model.v2 = k.v2;
    model.v3 = k.v3;
    model.k12 = k.k12;
    model.k21 = k.k21;
    model.k10 = k.k10;
    model.k20 = k.k20;
    model.k1e = k.k1e;
    model.ke0 = k.ke0;
    model.effect_on = run.effectOn ? 1 : 0;
    std::string text;
    for (const CardLine& line : SetCardLines(model, run.tag)) {
        const std::string& v = line.value;
        if (line.name == "Half-life, fast") {
            text += "Half-lives " + v;
        } else if (line.name == "Half-life, slow") {
            text += " and " + v + " min";
        } else if (line.name == "Plasma clearance" && line.unit == "l/min") {
            text += ", plasma clearance " + v + " l/min";
        } else if (line.name == "Plasma clearance") {
            text += " (" + v + " ml/kg/min)";
        } else if (line.name == "Volume at steady state") {
            text += ", volume at steady state " + v + " l";
        } else if (line.name.ends_with("for 50 % response")) {
            text += ", 50 % and 10 % response at " + v;
        } else if (line.name.ends_with("for 10 % response")) {
            text +=
                " and " + v + " mg/l (" + (run.effectOn ? "effect site" : "deep compartment") + ")";
        } else if (line.name.starts_with("Effect-site")) {
            text += ", effect-site half-life " + v + " min";
        }
    }
    return Text(text + ".");
}

}  // namespace

std::vector<std::string> ScheduleLines(const TRun& run) {
    std::vector<std::string> lines;
    uint8_t computedBy = run.protocol;
    if (run.protocol == kGivenDoses && run.dosing.dosesOf) {
        const char* from = DataSetName(run.dosing.dosesOf->tag);
        lines.push_back(std::string("The doses of ") + (from != nullptr ? from : "another set") +
                        ", given unchanged:");
        computedBy = run.dosing.dosesOf->protocol;
    }
    if (computedBy == kTargetBlock) {
        const std::vector<DoseChange>& c = run.dosing.changes;
        const double first = c.empty() ? 0 : c.front().RateMgPerKgPerHour();
        const double settled = c.empty() ? 0 : c.back().RateMgPerKgPerHour();
        lines.push_back("A computed rate every minute: " + ShortNumber(first, 3) +
                        " mg/kg/h in the first minute, settling at " + ShortNumber(settled, 3) +
                        " mg/kg/h; " + ShortNumber(TotalDoseMg(run.dosing), 1) +
                        " mg in all over the 120 minutes.");
        return lines;
    }
    if (computedBy == kConstantConcentration) {
        lines.push_back(
            "Constant concentration: target " + ShortNumber(run.dosing.targetMgPerL, 3) +
            " mg/l, starting with " +
            ShortNumber(run.dosing.changes.empty() ? 0 : run.dosing.changes.front().BolusMgPerKg(),
                        3) +
            " mg/kg and a new rate every minute.");
        return lines;
    }
    for (const DoseChange& c : run.dosing.changes) {
        lines.push_back("Minute " + ShortNumber(c.minute, 1) + ": bolus " +
                        ShortNumber(c.BolusMgPerKg(), 3) + " mg/kg, infusion " +
                        ShortNumber(c.RateMgPerKgPerHour(), 3) + " mg/kg/h");
    }
    return lines;
}

QByteArray HandoutPdf(const HandoutContent& content) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("Tenavex"));
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw PlatformError("Cannot make the handout.");
        }
        const Setter setter(painter, &writer);
        const double pageWidth = writer.width();
        const double pageHeight = writer.height();
        const double width = pageWidth - 2 * kMargin;

        // Without ligatures, so that the PDF's text reads and searches letter by letter
        // ("effect", not "e", U+FB00, "ect").
        QFont body("DejaVu Sans");
        body.setStyleStrategy(QFont::PreferNoShaping);
        body.setPointSizeF(8);
        QFont title = body;
        title.setPointSizeF(14);
        title.setBold(true);
        QFont bold = body;
        bold.setBold(true);
        // The space between two lines of a paragraph, kept between lines set one by one.
        const double leading = setter.Set(body, kMargin, width, "x\nx").box.height() -
                               2 * setter.Set(body, kMargin, width, "x").box.height();

        // The first page begins with the title and the plot as on screen, as wide as the text
        // leaves room for the rest below it.
        const Row titleRow = setter.Paragraph(title, width, content.title, 6);
        const double plotTop = kMargin + titleRow.height + titleRow.after;
        const double plotHeight = std::min(width * content.viewHeight / plot::kWidth, 306.0);
        const double plotWidth = plotHeight * plot::kWidth / content.viewHeight;
        const double flowTop = plotTop + plotHeight + 8;

        std::vector<Block> blocks;
        const TRun* run = content.run;
        if (run != nullptr) {
            const char* set = DataSetName(run->tag);
            const RunConstants& k = run->constants;
            // A constant, its name and its unit are never broken over two lines.
            const auto value = [](const char* name, double v, const char* unit) {
                const QChar space(kNoBreakSpace);
                return QString::fromUtf8(name) + space + '=' + space + Text(ShortNumber(v, 8)) +
                       space + unit;
            };
            const QStringList constants = {value("v1", k.v1, "l"),      value("v2", k.v2, "l"),
                                           value("v3", k.v3, "l"),      value("k12", k.k12, "/min"),
                                           value("k21", k.k21, "/min"), value("k10", k.k10, "/min"),
                                           value("k20", k.k20, "/min"), value("k1e", k.k1e, "/min"),
                                           value("ke0", k.ke0, "/min")};
            blocks.push_back(
                {{setter.Paragraph(bold, width,
                                   QStringLiteral("Parameter set: ") + (set != nullptr ? set : ""),
                                   1, true),
                  setter.Paragraph(body, width, constants.join(",  "), 3),
                  setter.Paragraph(body, width, Figures(*run), 5)},
                 {}});

            const QString protocol = QStringLiteral("Protocol: ") + Text(RunProtocolLine(*run));
            Block schedule;
            schedule.rows.push_back(setter.Paragraph(bold, width, protocol, 1, true));
            for (const std::string& line : ScheduleLines(*run)) {
                schedule.rows.push_back(setter.Paragraph(body, width, Text(line), leading));
            }
            schedule.rows.back().after = 5;
            schedule.continued.push_back(
                setter.Paragraph(bold, width, protocol + QStringLiteral(" (continued)"), 1));
            blocks.push_back(std::move(schedule));
            // Each held run's own schedule, by its label, set and name, in one paragraph.
            for (const LabelledRun& held : content.runs) {
                if (held.label == "current") {
                    continue;
                }
                const char* heldSet = DataSetName(held.run.tag);
                QStringList lines;
                for (const std::string& line : ScheduleLines(held.run)) {
                    lines.append(Text(line));
                }
                const QString named =
                    !held.name.empty()
                        ? Text(held.name)
                        : (heldSet != nullptr ? QString::fromUtf8(heldSet) : QString()) +
                              QStringLiteral(", ") + Text(RunName(held.run));
                blocks.push_back(
                    {{setter.Paragraph(bold, width,
                                       QStringLiteral("Held run ") + Text(held.label) +
                                           QStringLiteral(": ") + named,
                                       1, true),
                      setter.Paragraph(body, width, lines.join(QStringLiteral("; ")), 5)},
                     {}});
            }
        }

        if (!content.runs.empty()) {
            // The endpoints, a column per run so that the table fits the page; a cell too long
            // for its column goes on in the lines below.
            const std::vector<std::string>& names = EndpointsCaptions();
            std::vector<std::vector<std::string>> fields;
            for (const LabelledRun& r : content.runs) {
                fields.push_back(EndpointsFields(r, ProtocolField::RunName));
            }
            const double nameWidth = width * 0.3;
            const double columnWidth = (width - nameWidth) / static_cast<double>(fields.size());
            Block table;
            table.rows.push_back(setter.Paragraph(bold, width, "Endpoints", 1, true));
            for (std::size_t row = 0; row < names.size(); ++row) {
                Row line;
                line.pieces.push_back(setter.Set(body, kMargin, nameWidth - 4, Text(names[row])));
                for (std::size_t c = 0; c < fields.size(); ++c) {
                    line.pieces.push_back(
                        setter.Set(body, kMargin + nameWidth + columnWidth * static_cast<double>(c),
                                   columnWidth - 4,
                                   row < fields[c].size() ? Text(fields[c][row]) : QString()));
                }
                for (const Piece& piece : line.pieces) {
                    line.height = std::max(line.height, piece.box.height());
                }
                // The run's labels head the table; its last row goes with the notes under it.
                line.keepWithNext = row == 0 || row + 1 == names.size();
                table.rows.push_back(std::move(line));
            }
            table.rows.back().after = 3;
            table.continued = {setter.Paragraph(bold, width, "Endpoints (continued)", 1),
                               table.rows[1]};
            table.continued.back().keepWithNext = false;
            blocks.push_back(std::move(table));

            Block notes;
            for (const std::string& note : EndpointsNotes(content.runs)) {
                notes.rows.push_back(setter.Paragraph(body, width, Text(note), leading));
            }
            blocks.push_back(std::move(notes));
        }

        // The warning whole on the first page, under its text, and the footer at the foot of
        // every page: the text that does not fit above them goes on to further pages.
        std::vector<Row> paragraphs;
        for (const QString& line : Text(ClinicalWarningText()).split('\n', Qt::SkipEmptyParts)) {
            const QString paragraph = line.trimmed();
            if (!paragraph.isEmpty()) {
                paragraphs.push_back(setter.Paragraph(paragraphs.empty() ? bold : body, width,
                                                      paragraph, kParagraphGap));
            }
        }
        const Row warning = Stacked(paragraphs);
        const QString made = "Made with Tenavex " + content.version + " on " + content.date + ".";
        const double footerHeight = setter.Set(body, kMargin, width, made).box.height();
        const double footerTop = pageHeight - kMargin - footerHeight;
        const double textBottom = footerTop - kFooterGap;
        const Row runningTitle = setter.Paragraph(bold, width, content.title, 6);
        const Pages pages =
            Paginate(blocks, flowTop, textBottom - warning.height - kWarningGap,
                     kMargin + runningTitle.height + runningTitle.after, textBottom);

        const auto draw = [&painter](const Piece& piece, double top) {
            painter.setFont(piece.font);
            painter.drawText(piece.box.translated(0, top), piece.flags, piece.text);
        };
        const std::size_t count = pages.pieces.size();
        for (std::size_t page = 0; page < count; ++page) {
            if (page == 0) {
                draw(titleRow.pieces.front(), kMargin);
                DrawVectors(
                    painter,
                    QRectF(kMargin + (width - plotWidth) / 2, plotTop, plotWidth, plotHeight),
                    content.view, content.viewHeight, content.safeColours);
                for (const Piece& piece : warning.pieces) {
                    draw(piece, pages.firstEnd + kWarningGap);
                }
            } else {
                writer.newPage();
                draw(runningTitle.pieces.front(), kMargin);
            }
            for (const Piece& piece : pages.pieces[page]) {
                draw(piece, 0);
            }
            draw(setter.Set(body, kMargin, width, made), footerTop);
            if (count > 1) {
                draw(setter.Set(body, kMargin, width,
                                QStringLiteral("Page %1 of %2").arg(page + 1).arg(count),
                                Qt::AlignRight),
                     footerTop);
            }
        }
        painter.end();
    }
    return bytes;
}
