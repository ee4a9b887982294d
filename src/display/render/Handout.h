// The PDF handout of a run on A4 portrait pages: a title, the plot as the window shows it (held
// runs and the strip of doses and rates included), the parameter set and its constants, the
// schedule or target, the endpoints table and the clinical warning on the first page, and what
// does not fit there on the next ones; the date and the program's version at the foot of
// every page. Every text is real text, so the pages can be searched.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "display/EndpointsTable.h"
#include "protocols/Run.h"

struct HandoutContent {
    QString title;
    plot::Recording view;  // the plot with its layers, in the picture's coordinates
    double viewHeight = plot::kHeight;
    const TRun* run = nullptr;      // the run on view
    std::vector<LabelledRun> runs;  // the run on view and the held runs, for the endpoints
    QString date;                   // as printed
    QString version;
    bool safeColours = false;  // the plot in the colour-blind-safe colours and widths
};

QByteArray HandoutPdf(const HandoutContent& content);

// The schedule of a run as the handout lists it: every change, a line each; a constant-
// concentration run's target.
std::vector<std::string> ScheduleLines(const TRun& run);
