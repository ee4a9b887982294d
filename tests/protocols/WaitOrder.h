// A wait form for the dialogue tests of the protocols: it notes, each time it is shown, how
// many dialogs had been shown and how many results had been handed over by then, and each
// time it is hidden, how many dialogs had been shown.
#pragma once

#include <cstddef>
#include <vector>

#include "support/TestSupport.h"

class WaitOrder : public WaitIndicator {
  public:
    WaitOrder(const ScriptedPlatform& script, const RecordingDisplay& display)
        : script_(script), display_(display) {
        SetWaitIndicator(this);
    }
    void ShowWaitForm() override {
        dialogsBefore.push_back(script_.Log().size());
        handedBefore.push_back(display_.handed.size());
    }
    void HideWaitForm() override { dialogsBeforeHide.push_back(script_.Log().size()); }

    std::vector<std::size_t> dialogsBefore;
    std::vector<std::size_t> handedBefore;
    std::vector<std::size_t> dialogsBeforeHide;

  private:
    const ScriptedPlatform& script_;
    const RecordingDisplay& display_;
};
