#include "display/render/PlotPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "display/render/VectorCanvas.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"

QByteArray PlotPdf(const plot::Recording& drawing, const QString& title, bool safeColours) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tenavex"));
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(plot::kWidth, plot::kHeight), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw PlatformError("Cannot make the PDF of the plot.");
        }
        DrawVectors(painter, QRectF(0, 0, plot::kWidth, plot::kHeight), drawing, plot::kHeight,
                    safeColours);
        painter.end();
    }
    return bytes;
}

void SavePlotPdf(const plot::Recording& drawing, const QString& title, const std::string& name,
                 bool safeColours) {
    const QByteArray bytes = PlotPdf(drawing, title, safeColours);
    SaveFileSafely(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
