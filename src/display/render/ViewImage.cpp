/*
 * Turns a recorded view into a bitmap, PNG bytes or an SVG document, all drawn by DrawVectors. The
 * PNG is the encoded bitmap, while the SVG replays the recording as vectors. Failures are thrown
 * as PlatformError.
 */
#include "display/render/ViewImage.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "display/render/VectorCanvas.h"
#include "platform/Platform.h"

// Gives two pixels per unit of the area's width, but at least twice the plot's own width. The
// height follows from the view's proportions, not from the area: an area 900 wide and a view 500
// high give 1800 x 1500.
QSize ViewImageSize(QSizeF plotArea, double viewHeight) {
    const long double width =
        std::max(2.0L * plotArea.width(), 2.0L * static_cast<long double>(plot::kWidth));
    const long double height = width * viewHeight / plot::kWidth;
    return QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

QImage ViewImage(const plot::Recording& view, double viewHeight, QSize pixels, bool safeColours) {
    QImage image(pixels, QImage::Format_RGB32);
    // An image that cannot be allocated comes back null instead of throwing, so it is checked
    // before a painter opens on it.
    if (image.isNull()) {
        throw PlatformError("Cannot make the picture of the view: it is too large.");
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawVectors(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), view, viewHeight, safeColours);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

QByteArray ViewPng(const plot::Recording& view, double viewHeight, QSize pixels, bool safeColours) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ViewImage(view, viewHeight, pixels, safeColours).save(&buffer, "PNG")) {
        throw PlatformError("Cannot make the PNG of the view.");
    }
    return bytes;
}

QByteArray ViewSvg(const plot::Recording& view, double viewHeight, const QString& title,
                   bool safeColours) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("Made with Tenavex"));
        const QSizeF size(plot::kWidth, viewHeight);
        // The size is rounded to whole units while the view box keeps a fractional height, so the
        // drawing's coordinates stay exact.
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), size));
        QPainter painter;
        if (!painter.begin(&svg)) {
            throw PlatformError("Cannot make the SVG of the view.");
        }
        DrawVectors(painter, QRectF(QPointF(0, 0), size), view, viewHeight, safeColours);
        painter.end();
    }
    return bytes;
}
