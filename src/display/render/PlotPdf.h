// The plot as a one-page PDF: the page is the picture's 600 x 400 (or the fitted view's 600 x
// its height) at 72 points an inch, the plot drawn on it as vectors with real, searchable
// text.
#pragma once

#include <QByteArray>
#include <QString>

#include "display/Canvas.h"

// The bytes of the PDF of the drawing, pictureHeight tall, titled title; with safeColours in
// the colour-blind-safe colours and widths.
QByteArray PlotPdf(const plot::Recording& drawing, const QString& title, bool safeColours = false,
                   double pictureHeight = plot::kHeight);
