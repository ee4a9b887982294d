/*
 * Turns an integrator's error code into a message and a program exit, with the text in a function
 * of its own so that it can be had without ending the program.
 */
#include "integrate/Integrate.h"
#include "platform/Platform.h"

const char* IntegrationErrorText(uint8_t code) {
    switch (code) {
        case kIntegrationOk:
        case kHeapChanged:
            return "";
        case kBadResults:
            return "( Results < 0 ) or ( Intervals MOD Resullts <> 0).";
        case kTooFewIntervals:
            return "Inadequate number of intervals.";
        case kBadEquationCount:
            return "Number of Equations < 0.";
        case kNoRange:
            return "No range specified.";
        // Codes from 6 up land here.
        default:
            return "Error not determined.";
    }
}

void ReportIntegrationError(uint8_t code) {
    if (code == kIntegrationOk || code == kHeapChanged) {
        return;
    }
    platform().ShowMessage(IntegrationErrorText(code));
    platform().Terminate(1);
}
