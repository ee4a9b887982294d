/*
 * Forwards the one-argument response to the two-argument one, reading Tag afresh.
 */
#include "protocols/PlotOnView.h"

#include "model/TrainOfFour.h"

double TrainOfFour(double x) {
    return TrainOfFour(x, plotOnView.Tag);
}
