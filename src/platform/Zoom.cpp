/*
 * Keeps each zoom on a step by sending every change through OfPercent.
 */
#include "platform/Zoom.h"

#include <algorithm>

Zoom Zoom::OfPercent(int percent) {
    const int clamped = std::clamp(percent, kLeastPercent, kMostPercent);
    // Adding 12 before dividing rounds to nearest: 137 gives 49 / 25 = 1, so 125; 138 gives 2, so
    // 150.
    const int steps = (clamped - kLeastPercent + kStepPercent / 2) / kStepPercent;
    Zoom zoom;
    zoom.percent_ = kLeastPercent + steps * kStepPercent;
    return zoom;
}

std::string Zoom::Text() const {
    return std::to_string(percent_) + " %";
}

Zoom Zoom::In() const {
    return OfPercent(percent_ + kStepPercent);
}

Zoom Zoom::Out() const {
    return OfPercent(percent_ - kStepPercent);
}
