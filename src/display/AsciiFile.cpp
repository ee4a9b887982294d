/*
 * Turns the result series of the plot on view into a text table and saves it. AsciiFileText picks
 * the columns from the data set's family, the protocol and effect_on, and uses the same choices
 * for the header and for the rows. WriteAsciiFile builds that whole text before it opens the file,
 * and puts it in place with a final commit.
 */
#include "display/AsciiFile.h"

#include <algorithm>
#include <optional>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"
#include "protocols/PlotOnView.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kSeparator = "  ";

using Layout = DataSetFamily;

// The rate of minute m in mg/kg per hour; a plot without its rate series lists 0.
double RateOfMinute(int m) {
    return RateSeries ? (*RateSeries)[m] / kPatientWeightKg : 0.0;
}

}  // namespace

std::string AsciiFileText(const TResultSeries& series) {
    const Layout layout = FamilyOf(plotOnView.Tag);
    if (layout == Layout::None) {
        return {};
    }
    const bool withRate = HasRateColumn(plotOnView.protocol);
    // Marathe has an effect column whatever effect_on says, Custom only with effect_on set, and
    // Hull none.
    const bool withEffect = layout == Layout::Marathe || (layout == Layout::Custom && effect_on);

    std::string text;
    switch (layout) {
        case Layout::Hull:
            text = "Minutes  conc1       conc2      to4 ";
            if (withRate) {
                text += "      inf rate";
            }
            break;
        case Layout::Marathe:
            text = "Minutes  conc1       conc2         effect     to4 ";
            if (withRate) {
                text += "   inf rate";
            }
            break;
        default:
            text = "Minutes  conc1       conc2   ";
            if (withEffect) {
                text += "    effect";
            }
            if (withRate) {
                text += "   inf rate";
            }
            break;
    }
    text += kLineEnd;

    // The last minute is included, hence the limit of kSeriesLength - 1; a negative last_index
    // leaves the header line alone.
    const int last = std::min<int>(series.last_index, kSeriesLength - 1);
    for (int m = 0; m <= last; ++m) {
        std::string line = IntegerText(m, 6);
        // The separator goes before each value, so no line ends in one.
        auto field = [&line](const std::string& value) {
            line += kSeparator;
            line += value;
        };
        field(FixedText(series.plasma[m], 10, 6));
        field(FixedText(series.deep[m], 10, 6));
        if (withEffect) {
            field(FixedText(series.effect[m], 10, 6));
        }
        // The train of four follows the deep concentration for Hull and the effect for Marathe; a
        // Custom row has no such column.
        if (layout == Layout::Hull) {
            field(FixedText(TrainOfFour(series.deep[m]), 6, 2));
        } else if (layout == Layout::Marathe) {
            field(FixedText(TrainOfFour(series.effect[m]), 6, 2));
        }
        if (withRate) {
            field(FixedText(RateOfMinute(m), 10, 6));
        }
        text += line;
        text += kLineEnd;
    }
    return text;
}

void WriteAsciiFile(const TResultSeries& series, const std::string& name) {
    if (name.empty()) {
        return;
    }
    const std::string text = AsciiFileText(series);
    // Held in an optional so that the try covers only the opening, while the file lives on for the
    // writing below.
    std::optional<SafeSave> file;
    try {
        file.emplace(name);
    } catch (const PlatformError&) {
        platform().ShowMessage("Output file " + name + " open error.");
        return;
    }
    // A short count is a failure too, and the throw leaves before Commit is reached.
    if (file->Write(text) != static_cast<long long>(text.size())) {
        throw PlatformError(file->FailureText());  // the old file stays as it was
    }
    file->Commit();
}
