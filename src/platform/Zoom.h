// The one zoom of the panels that show values beside the plots (the read-out, the endpoints,
// the decrement times, the schedule editor): from 100 % to 300 % in steps of 25 %.
#pragma once

#include <string>

class Zoom {
  public:
    static constexpr int kLeastPercent = 100;
    static constexpr int kMostPercent = 300;
    static constexpr int kStepPercent = 25;

    // 100 %, the panels at their designed size.
    constexpr Zoom() = default;
    // The step nearest a percentage (halves upwards), within the limits.
    static Zoom OfPercent(int percent);

    int Percent() const { return percent_; }
    // How much the panels' fonts grow: 1 at 100 %, 3 at 300 %.
    long double Factor() const { return percent_ / 100.0L; }
    // The text that names it: "150 %".
    std::string Text() const;

    // One step larger or smaller, staying at the limit when already there.
    Zoom In() const;
    Zoom Out() const;
    bool CanZoomIn() const { return percent_ < kMostPercent; }
    bool CanZoomOut() const { return percent_ > kLeastPercent; }

    bool operator==(const Zoom&) const = default;

  private:
    int percent_ = kLeastPercent;
};
