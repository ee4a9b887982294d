// The fitted view (the plot with its held runs, strip and legends, never the cursor) as a
// picture for slides: a PNG at a size in pixels, or an SVG drawing whose texts stay text.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include "display/Canvas.h"

// The size of an exported picture of a view height tall (in the picture's coordinates) shown
// in a plot area of the given size in device pixels: twice that area, never narrower than
// twice the picture, in the view's own shape.
QSize ViewImageSize(QSizeF plotArea, double viewHeight);

// The view's calls drawn white-backed on an image of the given size; with safeColours in the
// colour-blind-safe colours and widths.
QImage ViewImage(const plot::Recording& view, double viewHeight, QSize pixels,
                 bool safeColours = false);
// The same as a PNG file's bytes.
QByteArray ViewPng(const plot::Recording& view, double viewHeight, QSize pixels,
                   bool safeColours = false);
// The view as an SVG file's bytes, titled title: 600 units wide and viewHeight tall, lines as
// paths and texts as text.
QByteArray ViewSvg(const plot::Recording& view, double viewHeight, const QString& title,
                   bool safeColours = false);
