#include "protocols/PlotOnView.h"

#include "model/TrainOfFour.h"

TPlotOnView plotOnView;

double TrainOfFour(double x) {
    return TrainOfFour(x, plotOnView.Tag);
}
