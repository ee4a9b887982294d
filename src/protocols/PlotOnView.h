// What the Display window knows of the plot in its picture: the protocol that produced it,
// the data set it was drawn for (copied from dataset when the plot starts) and the name
// proposed to the Save As dialogs. The train-of-four response and both data files take the
// data set and protocol from here, not from the main screen's current choice.
#pragma once

#include <cstdint>
#include <string>

struct TPlotOnView {
    uint8_t protocol = 0;
    int32_t Tag = 0;
    std::string SaveName;
    // The protocol line when it is the run's own (a target block, doses given to another set):
    // what the plot writes under its data set; empty for the protocol's fixed line.
    std::string protocolLine = std::string();

    bool operator==(const TPlotOnView&) const = default;
};

extern TPlotOnView& plotOnView;  // in the one program state (protocols/ProgramState.h)

// The train-of-four response for the data set of the plot on view.
double TrainOfFour(double x);
