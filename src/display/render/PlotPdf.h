// The plot as a one-page PDF: the page is the picture's 600 x 400 at 72 points an inch, the
// plot drawn on it as vectors with real, searchable text.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "display/Canvas.h"

// The bytes of the PDF of the drawing, titled title; with safeColours in the colour-blind-safe
// colours and widths.
QByteArray PlotPdf(const plot::Recording& drawing, const QString& title, bool safeColours = false);

// Writes the PDF under name, replacing a file only when complete; throws PlatformError on
// failure.
void SavePlotPdf(const plot::Recording& drawing, const QString& title, const std::string& name,
                 bool safeColours = false);
