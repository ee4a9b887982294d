/*
 * Replays a recorded plot onto a single PDF page in memory and returns the file's bytes.
 */
#include "display/render/PlotPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "display/render/VectorCanvas.h"
#include "platform/Platform.h"

QByteArray PlotPdf(const plot::Recording& drawing, const QString& title, bool safeColours,
                   double pictureHeight) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the bytes are returned; the painter, declared
        // after it, goes first even when an exception leaves the block.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tenavex"));
        // At 72 dots an inch one painter unit is one point, so the rectangle passed to DrawVectors
        // covers the page exactly.
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(plot::kWidth, pictureHeight), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw PlatformError("Cannot make the PDF of the plot.");
        }
        DrawVectors(painter, QRectF(0, 0, plot::kWidth, pictureHeight), drawing, pictureHeight,
                    safeColours);
        painter.end();
    }
    return bytes;
}
