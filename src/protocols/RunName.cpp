/*
 * Puts a run into words, as a protocol line and as a shorter name that tells runs apart by their
 * doses or targets. Protocols with fixed doses take their text from a table, while target blocks,
 * constant concentrations and custom runs build it from the dosing. Doses given to another set are
 * described through the run they came from, held in dosesOf.
 */
#include "protocols/RunName.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <system_error>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "protocols/ResultSet.h"

namespace {

// The shortest decimal that reads back as the value.
std::string Shortest(double value) {
    char text[32];
    // Without a format or precision, to_chars writes the fewest digits that still read back
    // exactly, so 0.1 stays "0.1". It adds no terminating zero, hence the string is built from the
    // end pointer.
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), value);
    if (written.ec != std::errc()) {
        return ShortNumber(value, 6);
    }
    std::string s(text, written.ptr);
    // A negative zero would otherwise show its sign.
    return s == "-0" ? "0" : s;
}

// A custom run's name lists at most this many changes: with seven, five are named and " ..."
// follows.
constexpr std::size_t kNamedChanges = 5;

std::string ChangeName(const DoseChange& change) {
    const double bolus = change.BolusMgPerKg();
    const double rate = change.RateMgPerKgPerHour();
    std::string name;
    if (bolus != 0) {
        name = ShortNumber(bolus, 3) + " mg/kg";
    }
    // The rate is left out only when it is zero beside a bolus. A change with neither still names
    // its zero rate, which is how the end of an infusion appears.
    if (rate != 0 || bolus == 0) {
        name += (name.empty() ? "" : " + ") + ShortNumber(rate, 3) + " mg/kg/h";
    }
    return name + " at " + ShortNumber(change.minute, 1);
}

}  // namespace

const char* ProtocolLine(uint8_t protocol) {
    static constexpr const char* kLines[] = {
        "Single dose, 0.6mg/kg.",
        "Dose 0.6mg/kg, increment 0.3mg/kg.",
        "Dose 0.6mg/kg, increments 0.15mg/kg.",
        "Dose 0.2mg/kg, infusion 0.6mg/kg.hour.",
        "Dose 0.3mg/kg, infusion 0.6mg/kg.hour.",
        "Dose 0.4mg/kg, infusion 0.6mg/kg.hour.",
        "Dose 0.5mg/kg, infusion 0.6mg/kg.hour.",
        "Dose 0.6mg/kg, infusion 0.6mg/kg.hour.",
        "Custom protocol.",
        "Constant Concentration Model.",
    };
    // Fails the build if the table and the ids from kSingleDose to kConstantConcentration get out
    // of step, as the id less 1 is the index.
    static_assert(std::size(kLines) == kConstantConcentration - kSingleDose + 1);
    if (protocol >= kSingleDose && protocol <= kConstantConcentration) {
        return kLines[protocol - kSingleDose];
    }
    return nullptr;  // the test plot (255) and unknown ids have no protocol line
}

std::string TargetBlockLine(const RunDosing& dosing, bool effectOn) {
    // A response above 0 takes precedence over the concentration; at 0 the line gives the
    // concentration and where it is held.
    if (dosing.blockResponse > 0) {
        return "Target response " + Shortest(dosing.blockResponse) + " %, computed infusion.";
    }
    return "Target " + Shortest(dosing.blockTarget) + " mg/l at " +
           (effectOn ? "the effect site" : "the deep compartment") + ", computed infusion.";
}

namespace {

// The line of a protocol that computed or was given a dosing.
std::string LineOf(uint8_t protocol, const RunDosing& dosing, bool effectOn) {
    if (protocol == kTargetBlock) {
        return TargetBlockLine(dosing, effectOn);
    }
    const char* line = ProtocolLine(protocol);
    // Turns null into empty text, since a std::string must not be made from a null pointer.
    return line != nullptr ? line : "";
}

}  // namespace

std::string ProtocolLineOf(uint8_t protocol, const RunDosing& dosing, bool effectOn) {
    // The line after the set's name uses the protocol and effect-site flag of the run that
    // computed the doses, because the targets in the dosing are that run's. Without dosesOf the
    // result is empty, as kGivenDoses has no fixed line.
    if (protocol == kGivenDoses && dosing.dosesOf) {
        const char* set = DataSetName(dosing.dosesOf->tag);
        return std::string("Doses of ") + (set != nullptr ? set : "another set") + ": " +
               LineOf(dosing.dosesOf->protocol, dosing, dosing.dosesOf->effectOn);
    }
    return LineOf(protocol, dosing, effectOn);
}

std::string RunProtocolLine(const TRun& run) {
    return ProtocolLineOf(run.protocol, run.dosing, run.effectOn);
}

std::string RunName(const TRun& run) {
    if (run.protocol == kTargetBlock) {
        return RunProtocolLine(run);
    }
    if (run.protocol == kGivenDoses && run.dosing.dosesOf) {
        // Here run.tag is the set that received the doses, and dosesOf->tag the set they were
        // computed for.
        const char* set = DataSetName(run.tag);
        const char* from = DataSetName(run.dosing.dosesOf->tag);
        return std::string(set != nullptr ? set : "") + " given " +
               (from != nullptr ? from : "another set") + "'s doses";
    }
    if (run.protocol == kConstantConcentration) {
        return "Constant " + Shortest(run.dosing.targetMgPerL) + " mg/l";
    }
    // A custom run without changes falls through to its fixed line, "Custom protocol."
    if (run.protocol == kCustomProtocol && !run.dosing.changes.empty()) {
        std::string name = "Custom: ";
        const std::vector<DoseChange>& changes = run.dosing.changes;
        for (std::size_t i = 0; i < changes.size() && i < kNamedChanges; ++i) {
            name += (i == 0 ? "" : ", ") + ChangeName(changes[i]);
        }
        if (changes.size() > kNamedChanges) {
            name += " ...";
        }
        return name;
    }
    const char* line = ProtocolLine(run.protocol);
    return line != nullptr ? line : "";
}
