// The concentration axis of the plot's data area (y 220 at its foot, y 60 at its top): which
// concentration lies at which height, its ticks and their labels. The picture's own axis runs
// from 0 to 16 mg/l, 10 pixels a mg/l; the fitted view may instead run to a round value just
// above the runs drawn, or over four decades, 0.01 to 100 mg/l.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The axis the fitted view is drawn on.
enum class AxisChoice : uint8_t { AsPrinted, Fitted, Logarithmic };

class ConcentrationAxis {
  public:
    // The picture's: 0 to 16 mg/l, a tick per mg/l to 15, labels every 5.
    static ConcentrationAxis AsPrinted();
    // 0 up to RoundUp(highest) (at least 0.1 mg/l), a tick every tenth of it, every other one
    // labelled.
    static ConcentrationAxis Fitted(double highest);
    // 0.01 to 100 mg/l, a tick at 1 to 9 times each power of ten, the powers labelled.
    static ConcentrationAxis Logarithmic();

    bool IsLogarithmic() const { return logarithmic_; }
    // The concentration at the axis' top (16 mg/l for the picture's, 100 on the logarithmic).
    double Top() const { return top_; }
    // How far above the axis' foot (y 220) a concentration lies, in the picture's pixels; on
    // the logarithmic axis a concentration at or below 0.01 mg/l lies at the foot.
    long double Height(long double mgPerL) const;
    // Whether a concentration lies on the axis, its top and foot included.
    bool Shows(double mgPerL) const;

    struct Tick {
        int y;              // the row of the picture
        std::string label;  // empty for a tick without one; else as wide as the others
    };
    // From the top down; a label is written with its last character's cell ending at x 34,
    // its top 10 rows above its tick.
    const std::vector<Tick>& Ticks() const { return ticks_; }

    bool operator==(const ConcentrationAxis& other) const {
        return logarithmic_ == other.logarithmic_ && top_ == other.top_;
    }

  private:
    void PadLabels();  // with blanks on the left, to the widest label

    bool logarithmic_ = false;
    double top_ = 16;
    std::vector<Tick> ticks_;
};

// The smallest 1, 2 or 5 x 10^n at or above a positive value.
double RoundUp(double value);
