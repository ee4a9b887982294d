// A fixture for the shell's windows: the program's windows made as at start-up on top of a
// fresh model state and a scripted platform, and a display that notes what it is handed
// and whether the wait form was showing then.
#pragma once

#include <QDialog>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/Wait.h"
#include "display/ui/DisplayWindow.h"
#include "platform/qt/Modal.h"
#include "support/TestSupport.h"

class ProbeDisplay : public ResultDisplay {
  public:
    void Init() override {
        Note("Init");
        if (Form2 != nullptr) {
            Form2->Init();
        }
    }
    void TakeDosing(const RunDosing& dosing) override {
        if (Form2 != nullptr) {
            Form2->TakeDosing(dosing);
        }
    }
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override {
        Note("graph");
        protocols.push_back(protocol);
        if (Form2 != nullptr) {
            Form2->graph(protocol, std::move(table));
        }
    }
    void ShowDisplay() override {
        Note("Show");
        if (Form2 != nullptr) {
            Form2->ShowDisplay();
        }
    }

    std::vector<std::string> calls;
    std::vector<bool> waitShowing;  // one entry a call
    std::vector<uint8_t> protocols;

  private:
    void Note(const char* call) {
        calls.push_back(call);
        waitShowing.push_back(WaitForm != nullptr && WaitForm->isVisible());
    }
};

// The order in which Tab reaches the given widgets, starting from the first of them and
// going once round the focus chain.
inline std::vector<QWidget*> TabOrderOf(const std::vector<QWidget*>& widgets) {
    std::vector<QWidget*> order;
    QWidget* at = widgets.front();
    do {
        if (std::find(widgets.begin(), widgets.end(), at) != widgets.end()) {
            order.push_back(at);
        }
        at = at->nextInFocusChain();
    } while (at != widgets.front() && at != nullptr);
    return order;
}

class ShellTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        windows = std::make_unique<ProgramWindows>();
    }
    void TearDown() override {
        SetModalHook({});
        windows.reset();
        ProgramStateTest::TearDown();
    }

    // Start-up with the warning agreed to at once; afterwards the probe takes the results.
    void StartAgreed() {
        SetModalHook([this](QDialog& dialog) {
            modalShown.push_back(&dialog);
            return int(QDialog::Accepted);
        });
        StartUp();
        SetResultDisplay(&probe);
    }

    std::unique_ptr<ProgramWindows> windows;
    ProbeDisplay probe;
    std::vector<QDialog*> modalShown;  // every dialog shown modally, while the hook is ours
};
