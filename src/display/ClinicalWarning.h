// The clinical warning: what the program is for and its limits, shown at every start, printed
// on every handout and by the command line.
#pragma once

#include <array>
#include <string>

// The warning text, line by line (some lines end in a blank).
inline constexpr std::array<const char*, 17> kWarningLines = {
    "WARNING:",
    "",
    "",
    "This program simulates the pharmacokinetics of atracurium within a typical adult patient "
    "during a ",
    "surgical procedure of up to two hours.",
    "",
    "This program is intended as an aid to teaching pharmacokinetics to trainee anaesthetists. "
    "It is not ",
    "intended to connect to or control, directly or indirectly, any injection or infusion "
    "device or pump. ",
    "",
    "The user of this program is advised to ensure that the protocol used conforms to the "
    "current dose ",
    "and other recommendations as published in the Data Sheet.",
    "",
    "The author cannot take any responsibility for maladministration of atracurium.",
    "",
    "This program presumes that the effect of atracurium remains constant. Care should be "
    "exercised in ",
    "any patient who is hypothermic or receiving volatile agents.",
    "",
};

// The warning as one text: a line that ends in a blank runs on into the next, so that each
// paragraph is one line.
inline std::string ClinicalWarningText() {
    std::string text;
    for (const char* line : kWarningLines) {
        const std::string l = line;
        text += l;
        if (l.empty() || l.back() != ' ') {
            text += '\n';
        }
    }
    return text;
}
