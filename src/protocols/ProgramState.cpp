/*
 * Keeps the program-wide state in one object and can clear it, copy it for comparison or put it
 * back after a scope. The references defined here are other names for members of that object, so a
 * write through either is seen by the snapshot, the reset and the guard. The guard builds on the
 * snapshot: it takes one on entry, moves the current series aside, and on exit deletes windows
 * made meanwhile before it restores the saved values. Macros expand the lists of model variables
 * and start-up windows, so the references and comparisons follow those lists.
 */
#include "protocols/ProgramState.h"

#include <QObject>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

TProgramState programState;

// The program-wide names, bound to the one program state before anything runs.
TModelState& modelState = programState.model;
#define TENAVEX_MODEL_REFERENCE(type, name) type& name = programState.model.name;
TENAVEX_MODEL_VARIABLES(TENAVEX_MODEL_REFERENCE)
#undef TENAVEX_MODEL_REFERENCE
#define TENAVEX_STARTUP_WINDOW_REFERENCE(type, name) type*& name = programState.windowSide.name;
TENAVEX_STARTUP_WINDOWS(TENAVEX_STARTUP_WINDOW_REFERENCE)
#undef TENAVEX_STARTUP_WINDOW_REFERENCE
std::unique_ptr<TResultSeries>& ResultSeries = programState.resultSeries;
std::unique_ptr<TRateSeries>& RateSeries = programState.rateSeries;
TPlotOnView& plotOnView = programState.plotOnView;

namespace {

// Differs from == in two cases: a NaN equals a NaN with the same bits, and 0.0 does not equal
// -0.0.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameBits(uint8_t a, uint8_t b) {
    return a == b;
}

template <std::size_t N>
bool SameBits(const std::array<double, N>& a, const std::array<double, N>& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](double x, double y) { return SameBits(x, y); });
}

// The macro puts one SameBits call and a && for each model variable, and the final true closes the
// chain. A variable added to the list is compared too, provided an overload takes its type.
bool SameBits(const TModelState& a, const TModelState& b) {
#define TENAVEX_SAME_BITS(type, name) SameBits(a.name, b.name)&&
    return TENAVEX_MODEL_VARIABLES(TENAVEX_SAME_BITS) true;
#undef TENAVEX_SAME_BITS
}

bool SameBits(const std::optional<TResultSeries>& a, const std::optional<TResultSeries>& b) {
    // Two empty optionals are equal, an empty and a filled one are not. Past this test both hold a
    // value, so they may be dereferenced.
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return SameBits(a->plasma, b->plasma) && SameBits(a->deep, b->deep) &&
           SameBits(a->effect, b->effect) && a->last_index == b->last_index;
}

bool SameBits(const std::optional<TRateSeries>& a, const std::optional<TRateSeries>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return SameBits(*a, *b);
}

// Deletes the windows made on first use after the first `keep`, the last made first.
void DeleteFirstUseWindowsAfter(std::size_t keep) {
    std::vector<QObject*>& windows = programState.windowSide.firstUseWindows;
    while (windows.size() > keep) {
        // The pointer leaves the list before the delete, so code run by the window's destructor no
        // longer finds it there. With keep 2 and five windows, the fifth, fourth and third go in
        // that order.
        QObject* window = windows.back();
        windows.pop_back();
        delete window;
    }
}

void DeleteHelpWindow() {
    // The slot is null before the window is destroyed; without a window this deletes null, which
    // does nothing.
    delete std::exchange(programState.windowSide.helpWindow, nullptr);
}

}  // namespace

void DeleteFirstUseWindows() {
    DeleteFirstUseWindowsAfter(0);
    DeleteHelpWindow();
}

void ResetProgramState() {
    TWindowSide& w = programState.windowSide;
    // The start-up windows go first, then those made on first use, as when the program ends.
    if (std::function<void()> remove = std::exchange(w.removeStartupWindows, {})) {
        // The exchange has already emptied the stored function, so a second reset does not call it
        // again.
        remove();
    }
    DeleteFirstUseWindows();
    w.helpSearchPath.clear();
    w.modalHook = {};
    w.printer = nullptr;
    w.settingsFolder.reset();
    w.batchInterruption = 0;
    w.batchFileMade = {};
    w.zoom = {};
    w.preferences = {};
    w.preferencesKept = false;

    programState.model = {};
    programState.resultSeries.reset();
    programState.rateSeries.reset();
    programState.plotOnView = {};
    // These three are plain pointers to objects owned elsewhere: they are forgotten here, not
    // deleted.
    programState.platform = nullptr;
    programState.resultDisplay = nullptr;
    programState.waitIndicator = nullptr;
}

ProgramStateSnapshot TakeProgramStateSnapshot() {
    const TWindowSide& w = programState.windowSide;
    ProgramStateSnapshot s;
    // The cast assigns only the model part of the snapshot, which derives from TModelState.
    static_cast<TModelState&>(s) = programState.model;
    if (programState.resultSeries) {
        // Copies the values, not the pointer, so a later run that replaces the series leaves the
        // snapshot unchanged.
        s.resultSeries = *programState.resultSeries;
    }
    if (programState.rateSeries) {
        s.rateSeries = *programState.rateSeries;
    }
    s.plotOnView = programState.plotOnView;
    s.platform = programState.platform;
    s.resultDisplay = programState.resultDisplay;
    s.waitIndicator = programState.waitIndicator;
#define TENAVEX_STARTUP_WINDOW_TAKE(type, name) s.name = w.name;
    TENAVEX_STARTUP_WINDOWS(TENAVEX_STARTUP_WINDOW_TAKE)
#undef TENAVEX_STARTUP_WINDOW_TAKE
    s.helpSearchPath = w.helpSearchPath;
    // A std::function cannot be compared with another, so only whether one is set is kept. The
    // guard therefore holds its own full copies of both hooks.
    s.modalHook = static_cast<bool>(w.modalHook);
    s.printer = w.printer;
    s.batchInterruption = w.batchInterruption;
    s.batchFileMade = static_cast<bool>(w.batchFileMade);
    return s;
}

bool ProgramStateSnapshot::operator==(const ProgramStateSnapshot& o) const {
#define TENAVEX_STARTUP_WINDOW_SAME(type, name) name == o.name&&
    const bool sameStartupWindows = TENAVEX_STARTUP_WINDOWS(TENAVEX_STARTUP_WINDOW_SAME) true;
#undef TENAVEX_STARTUP_WINDOW_SAME
    return SameBits(static_cast<const TModelState&>(*this), static_cast<const TModelState&>(o)) &&
           SameBits(resultSeries, o.resultSeries) && SameBits(rateSeries, o.rateSeries) &&
           plotOnView == o.plotOnView && platform == o.platform &&
           resultDisplay == o.resultDisplay && waitIndicator == o.waitIndicator &&
           sameStartupWindows && helpSearchPath == o.helpSearchPath && modalHook == o.modalHook &&
           printer == o.printer && batchInterruption == o.batchInterruption &&
           batchFileMade == o.batchFileMade;
}

void RestoreModelState(const ProgramStateSnapshot& s) {
    // Assigns the snapshot's TModelState base; its other members take no part.
    programState.model = s;
    programState.plotOnView = s.plotOnView;
}

// Inside, a run starts without the current result and rates, as a new one makes its own.
ProgramStateGuard::ProgramStateGuard()
    : saved_(TakeProgramStateSnapshot()),
      series_(std::move(programState.resultSeries)),
      rates_(std::move(programState.rateSeries)),
      modalHook_(programState.windowSide.modalHook),
      batchFileMade_(programState.windowSide.batchFileMade),
      firstUseWindows_(programState.windowSide.firstUseWindows.size()),
      helpWindow_(programState.windowSide.helpWindow != nullptr),
      settingsFolder_(programState.windowSide.settingsFolder != nullptr) {}

// Windows and settings folder made in the scope go first, while the scope's platform, printer and
// hooks are still installed.
ProgramStateGuard::~ProgramStateGuard() {
    TWindowSide& w = programState.windowSide;
    // The count taken on entry marks the boundary: with three windows then and five now, the last
    // two are deleted. If fewer are left than on entry, nothing happens.
    DeleteFirstUseWindowsAfter(firstUseWindows_);
    // A help window that existed on entry is kept, and so is a settings folder below.
    if (!helpWindow_) {
        DeleteHelpWindow();
    }
    if (!settingsFolder_) {
        w.settingsFolder.reset();
    }
    w.helpSearchPath = saved_.helpSearchPath;
    w.modalHook = std::move(modalHook_);
    w.printer = saved_.printer;
    w.batchFileMade = std::move(batchFileMade_);
    programState.platform = saved_.platform;
    programState.waitIndicator = saved_.waitIndicator;
    programState.resultDisplay = saved_.resultDisplay;
    // The move frees a result made within the scope and brings back the object set aside on entry,
    // null if there was none.
    programState.resultSeries = std::move(series_);
    programState.rateSeries = std::move(rates_);
    RestoreModelState(saved_);
}
