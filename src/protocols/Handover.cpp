/*
 * Passes a finished run to the installed display, after checking that its concentrations are
 * finite, and forwards wait form calls to the installed indicator. Both may be absent, and then
 * the calls to them are skipped.
 */
#include "protocols/Handover.h"

#include <cmath>

#include "platform/Platform.h"
#include "protocols/ProgramState.h"

namespace {
// References into programState, so installing a display or an indicator changes the shared state
// itself.
ResultDisplay*& display = programState.resultDisplay;
WaitIndicator*& waitIndicator = programState.waitIndicator;
}  // namespace

ResultDisplay* InstalledResultDisplay() {
    return display;
}

void SetResultDisplay(ResultDisplay* instance) {
    display = instance;
}

void ResultDisplay::ShowOverflow() {
    platform().ShowMessage(kRunOverflowText);
}

void HandOver(uint8_t protocol, std::unique_ptr<TResultTable> table, const RunDosing& dosing) {
    if (display == nullptr) {
        return;
    }
    display->Init();
    display->TakeDosing(dosing);
    display->graph(protocol, std::move(table));
    display->ShowDisplay();
}

bool HandOverRun(uint8_t protocol, std::unique_ptr<TResultTable> table,
                 std::unique_ptr<TResultSeries> series, const RunDosing& dosing) {
    // The whole table is checked before anything is moved, so a single bad row leaves the current
    // result untouched; the refused table and series are freed on return.
    for (const TStateVector& row : *table) {
        for (int e = kC1; e <= kC3; ++e) {
            if (!std::isfinite(row[e])) {
                HideWaitForm();
                if (display != nullptr) {
                    display->ShowOverflow();
                } else {
                    platform().ShowMessage(kRunOverflowText);
                }
                return false;
            }
        }
    }
    // The series becomes current before the display is called, and does so even when none is
    // installed.
    ResultSeries = std::move(series);
    HandOver(protocol, std::move(table), dosing);
    return true;
}

WaitIndicator* InstalledWaitIndicator() {
    return waitIndicator;
}

void SetWaitIndicator(WaitIndicator* indicator) {
    waitIndicator = indicator;
}

void ShowWaitForm() {
    if (waitIndicator != nullptr) {
        waitIndicator->ShowWaitForm();
    }
}

void HideWaitForm() {
    if (waitIndicator != nullptr) {
        waitIndicator->HideWaitForm();
    }
}
