// A lesson: what is needed to make every run of the Display window again and show them as they
// were (the main screen's parameter set, the run on view and each held run as the request
// that makes it, the held runs' labels and names, and the view), never the computed numbers;
// and its file, a small versioned UTF-8 JSON text.
//
// The file, version 1:
//   { "format": "tenavex-lesson", "version": 1,
//     "set": SET,                       the main screen's parameter set
//     "current": RUN or null,           the run on view
//     "held": [ { "label": "A", "name": "...", "run": RUN }, ... ],   at most three, A to C
//     "view": { "fitToWindow": true, "axis": "printed" | "fitted" | "logarithmic",
//               "strip": true, "safeColours": false, "zoom": 100, "cursor": -1 } }
//   SET = { "id": "default" | "alternate" | "marathe" }
//       | { "id": "custom", "v1": .., "v2": .., "v3": .., "k12": .., "k21": .., "k10": ..,
//           "k20": .., "k1e": .., "ke0": .., "dose": 42, "effectOn": false }   (l, /min, mg)
//   RUN = { "set": SET, "log": false, "protocol": "single" | ... | "block" | "given",
//           "schedule": [[minute, bolus mg, rate mg/h], ...]   custom only,
//           "target": mg/l                       constant, and block given a concentration,
//           "response": % of control             block on a set with a response curve,
//           "dosesFrom": RUN                     given: the run whose doses it was given }
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/DisplayView.h"
#include "display/Layers.h"
#include "protocols/RunRequest.h"

inline constexpr const char* kLessonFormat = "tenavex-lesson";
inline constexpr int kLessonVersion = 1;
// The largest lesson file read: anything bigger is refused unread.
inline constexpr std::size_t kLessonMaxBytes = 1 << 20;
// The filter of every dialog that opens or saves one.
inline constexpr const char* kLessonFilter = "Tenavex lesson (*.tenavex)|*.tenavex|All files|*.*";

enum class LessonAxis { Printed, Fitted, Logarithmic };

struct LessonView {
    bool fitToWindow = true;
    LessonAxis axis = LessonAxis::Printed;
    bool strip = true;
    bool safeColours = false;
    int zoomPercent = 100;  // 100 to 300 in steps of 25
    int cursor = -1;        // the cursor's minute, -1 when not placed

    bool operator==(const LessonView&) const = default;
};

// A run as a lesson keeps it: the request that makes it, and for doses given to another set the
// request of the run they came from (its own request then gives the set and scale).
struct LessonRun {
    RunRequest request;
    std::optional<RunRequest> dosesFrom;
};

struct LessonHeld {
    char label = 'A';
    std::string name;
    LessonRun run;
};

struct Lesson {
    RunRequest set;  // the main screen's parameter set (set, constants, effectOn, dose)
    std::optional<LessonRun> current;
    std::vector<LessonHeld> held;
    LessonView view;
};

// The request that makes a run again: its set (a Custom set by its constants), scale, protocol
// and what its protocol was given; for doses given to another set, the request of the run they
// came from in dosesFrom.
LessonRun LessonRunOf(const TRun& run);
// Makes a lesson's run again, with nothing of the program's state changed; nullopt when it
// cannot be made (constants a run cannot use, or that overflow).
std::optional<TRun> MakeLessonRun(const LessonRun& run);
// The request that starts a lesson's run on the model state's display as the main screen
// starts it: for doses given to another set, with the doses of the run they came from.
// Nullopt when that run cannot be made.
std::optional<RunRequest> StartingRequest(const LessonRun& run);
// The main screen's set as a lesson keeps it: the model state's set, and a Custom set's
// constants, dose and effect site.
RunRequest MainSetOfModelState();

// The runs of a lesson, made again: the run on view and the held runs in the order they were
// held, or what stops one of them from being made.
struct LessonRuns {
    std::optional<TRun> current;
    std::vector<HeldRun> held;
    std::string error;
};
LessonRuns MakeLessonRuns(const Lesson& lesson);

// The axis a lesson's view chose, as the view names it.
AxisChoice AxisOfLesson(LessonAxis axis);
// Puts a lesson's held runs (made again) and its view's strip, colours and axis on a view, in
// place of its held runs; the run on view is handed over separately.
void ShowLessonOnView(LessonRuns& runs, const LessonView& chosen, DisplayView& view);

// The lesson of a Display window's view: the main screen's set, the run on view and the held
// runs (oldest first) with their labels and names, and the view's choices with the window's
// fit and the zoom.
Lesson LessonOfView(const RunRequest& mainSet, const DisplayView& view, bool fitToWindow,
                    int zoomPercent);

// The file's text.
std::string LessonJson(const Lesson& lesson);

// The outcome of reading a lesson: the lesson, or what is wrong with it.
struct LessonRead {
    std::optional<Lesson> lesson;
    std::string error;
};
// Reads a lesson's text: one JSON object of the format above, every value of its type and in
// range, nothing it does not know.
LessonRead ReadLessonJson(std::string_view text);
// Reads a lesson file: one that cannot be read, is not a regular file or is over
// kLessonMaxBytes (refused without being read) is an error that says why.
LessonRead ReadLessonFile(const std::string& name);
// Writes the lesson's file atomically; throws PlatformError when it cannot.
void SaveLessonFile(const std::string& name, const Lesson& lesson);
