#include "protocols/Handover.h"

namespace {
ResultDisplay* display = nullptr;
WaitIndicator* waitIndicator = nullptr;
}  // namespace

ResultDisplay* InstalledResultDisplay() {
    return display;
}

void SetResultDisplay(ResultDisplay* instance) {
    display = instance;
}

void HandOver(uint8_t protocol, std::unique_ptr<TResultTable> table) {
    if (display == nullptr) {
        return;
    }
    display->Init();
    display->graph(protocol, std::move(table));
    display->ShowDisplay();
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
