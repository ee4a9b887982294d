/*
 * Turns the runs and choices of a Display window into a small JSON text and back, keeping the
 * requests that make the runs and not their computed values. Saving goes from LessonOfView through
 * LessonRunOf, which recovers a request from a made run, to LessonJson and the file. Opening goes
 * through ReadLessonFile and ReadLessonJson, whose helpers check members as they take them and
 * throw Refused at the first bad one; then MakeLessonRuns computes the runs and ShowLessonOnView
 * hands the held ones to the view. Writer and readers must agree member for member, because a
 * missing member and an unknown one are both refused.
 */
#include "display/Lesson.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "display/DisplayView.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "platform/SafeSave.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ResultSet.h"

namespace {

// --- Writing ---

QJsonObject SetObject(const RunRequest& r) {
    // A built-in set is its id alone, its constants following from the id; a Custom set has no
    // other source for them, so they are written out in full.
    QJsonObject set;
    set["id"] = QString::fromUtf8(DataSetWord(r.set));
    if (r.set == kCustom) {
        const RunConstants& k = r.constants;
        // The names here and in ReadSet's table must stay the same: a name in one table and not in
        // the other makes the saved file unreadable.
        const std::pair<const char*, double> values[] = {
            {"v1", k.v1},   {"v2", k.v2},   {"v3", k.v3},   {"k12", k.k12}, {"k21", k.k21},
            {"k10", k.k10}, {"k20", k.k20}, {"k1e", k.k1e}, {"ke0", k.ke0}};
        for (const auto& [name, value] : values) {
            set[name] = value;
        }
        // Written even when the request has no dose, since ReadSet requires the member; 42 mg then
        // stands in for it.
        set["dose"] = r.dose.value_or(42);
        set["effectOn"] = r.effectOn;
    }
    return set;
}

// Writes a run with just the members its protocol needs, the same choice ReadRun makes. For given
// doses it calls itself once for the run they came from, passing nullopt, so the nesting ends
// there.
QJsonObject RunObject(const RunRequest& r, const std::optional<RunRequest>& dosesFrom) {
    QJsonObject run;
    run["set"] = SetObject(r);
    run["log"] = r.logscale;
    run["protocol"] = QString::fromUtf8(ProtocolWord(r.protocol));
    switch (r.protocol) {
        case kCustomProtocol: {
            QJsonArray schedule;
            for (std::size_t m = 0; m < r.schedule.size(); ++m) {
                // The position in the schedule is the minute, so unchanged minutes can be left
                // out: a change at minute 5 to 0 mg and 35 mg/h becomes [5, 0, 35].
                const TProtocolStep& step = r.schedule[m];
                if (step.changed) {
                    schedule.append(QJsonArray{static_cast<int>(m), step.bolus, step.rate});
                }
            }
            run["schedule"] = schedule;
            break;
        }
        case kConstantConcentration:
            run["target"] = r.target;
            break;
        case kTargetBlock:
            // A block aims either at a response or at a concentration. A response above 0 marks
            // the first kind, and OwnRequest leaves the target at 0 for it.
            if (r.response > 0) {
                run["response"] = r.response;
            } else {
                run["target"] = r.target;
            }
            break;
        case kGivenDoses:
            if (dosesFrom) {
                run["dosesFrom"] = RunObject(*dosesFrom, std::nullopt);
            }
            break;
        default:
            break;
    }
    return run;
}

// These words are also what AxisOf compares against when reading, so changing one here makes files
// that hold the old word unreadable.
const char* AxisWord(LessonAxis axis) {
    switch (axis) {
        case LessonAxis::Fitted:
            return "fitted";
        case LessonAxis::Logarithmic:
            return "logarithmic";
        default:
            return "printed";
    }
}

// --- Reading ---

// A value that is not what the lesson needs: where it is and what is wrong.
struct Refused {
    std::string text;
};

// Ends the reading by throwing; ReadLessonJson catches it and returns the text as the error.
// Because it never returns, the functions that search for a word can end with it and need no
// return value after it.
[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
    throw Refused{where + ": " + what};
}

// An object's members, each looked up once; a member it does not know is refused.
class Members {
  public:
    // The path grows as objects nest, so a refusal names the exact place, such as
    // "lesson.held[1].run.set.k12: must be a number".
    Members(const QJsonValue& value, std::string where) : where_(std::move(where)) {
        if (!value.isObject()) {
            Refuse(where_, "must be an object");
        }
        object_ = value.toObject();
    }
    ~Members() = default;
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    const std::string& Where() const { return where_; }
    std::string At(const char* name) const { return where_ + "." + name; }

    // Marks the name as taken, which is how End later tells known members from unknown ones. Has
    // does not mark, so a member merely tested with it still has to be taken.
    QJsonValue Take(const char* name) {
        taken_.insert(QString::fromUtf8(name));
        if (!object_.contains(QString::fromUtf8(name))) {
            Refuse(At(name), "is missing");
        }
        return object_.value(QString::fromUtf8(name));
    }
    bool Has(const char* name) const { return object_.contains(QString::fromUtf8(name)); }

    double Number(const char* name, double low, double high) {
        const QJsonValue v = Take(name);
        const double value = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(value)) {
            Refuse(At(name), "must be a number");
        }
        if (!(value >= low && value <= high)) {
            Refuse(At(name), "must be from " + Text(low) + " to " + Text(high));
        }
        return value;
    }
    double Finite(const char* name) {
        return Number(name, -std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::max());
    }
    int Whole(const char* name, int low, int high) {
        // Number has already held the value between two ints, so the cast below cannot overflow;
        // 12.5 lies within bounds but fails the floor test.
        const double value = Number(name, low, high);
        if (std::floor(value) != value) {
            Refuse(At(name), "must be a whole number");
        }
        return static_cast<int>(value);
    }
    bool Flag(const char* name) {
        const QJsonValue v = Take(name);
        if (!v.isBool()) {
            Refuse(At(name), "must be true or false");
        }
        return v.toBool();
    }
    std::string String(const char* name) {
        const QJsonValue v = Take(name);
        if (!v.isString()) {
            Refuse(At(name), "must be a text");
        }
        return v.toString().toStdString();
    }
    // Every member was taken: nothing is left that the lesson does not know.
    void End() const {
        // Call this after the last Take: a member not yet taken counts as unknown. It also catches
        // members that exist but don't belong to the case at hand, such as "k12" beside a built-in
        // id or "schedule" on a single dose.
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (taken_.count(it.key()) == 0) {
                Refuse(where_ + "." + it.key().toStdString(), "is not a member of a lesson");
            }
        }
    }

    static std::string Text(double value) {
        // 17 significant digits are enough to tell any double from its neighbours, and whole
        // bounds stay short: 100 prints as "100".
        QString text = QString::number(value, 'g', 17);
        return text.toStdString();
    }

  private:
    std::string where_;
    QJsonObject object_;
    std::set<QString> taken_;
};

// Compares with the words SetObject writes, taken from the same DataSetWord, so reading and
// writing cannot drift apart. A new set must be added to this list before a lesson can name it.
uint8_t SetIdOf(const std::string& word, const std::string& where) {
    for (uint8_t id : {kDefaultHull, kAlternateHull, kMarathe, kCustom}) {
        if (word == DataSetWord(id)) {
            return id;
        }
    }
    Refuse(where, "'" + word + "' is no parameter set (default, alternate, marathe or custom)");
}

// Fills in the set, and for a Custom set its constants, dose and effect site; the request's other
// fields stay as the caller left them. The constants need only be finite here: whether a run can
// be made with them shows later, in MakeLessonRun.
void ReadSet(const QJsonValue& value, const std::string& where, RunRequest& r) {
    Members m(value, where);
    r.set = SetIdOf(m.String("id"), m.At("id"));
    if (r.set == kCustom) {
        RunConstants& k = r.constants;
        const std::pair<const char*, double*> values[] = {
            {"v1", &k.v1},   {"v2", &k.v2},   {"v3", &k.v3},   {"k12", &k.k12}, {"k21", &k.k21},
            {"k10", &k.k10}, {"k20", &k.k20}, {"k1e", &k.k1e}, {"ke0", &k.ke0}};
        for (const auto& [name, variable] : values) {
            *variable = m.Finite(name);
        }
        r.dose = m.Number("dose", 0, std::numeric_limits<double>::max());
        r.effectOn = m.Flag("effectOn");
    }
    m.End();
}

// Walks the ids from kSingleDose to kGivenDoses, so a protocol numbered outside that span would be
// refused as unknown.
uint8_t ProtocolOf(const std::string& word, const std::string& where) {
    for (uint8_t id = kSingleDose; id <= kGivenDoses; ++id) {
        if (word == ProtocolWord(id)) {
            return id;
        }
    }
    Refuse(where, "'" + word + "' is no protocol");
}

// The largest bolus and rate of a custom schedule's minute, as the dialogue multiplies them.
constexpr double kScheduleBolusMg = 0.6 * kPatientWeightKg;
// The refusal in ReadSchedule spells these two limits out as 42 mg and 70 mg/h; a change to the
// weight or the factors needs that text changed with it.
constexpr double kScheduleRateMgPerHour = 1.0 * kPatientWeightKg;

void ReadSchedule(const QJsonValue& value, const std::string& where, TProtocolSchedule& schedule) {
    if (!value.isArray() || value.toArray().isEmpty()) {
        Refuse(where, "must be a list of [minute, bolus mg, rate mg/h]");
    }
    // Start from a schedule without changes, so that minutes the list does not name stay
    // unchanged.
    schedule = {};
    // One below the first minute, so that a change at minute 0 passes the rising test.
    int previous = -1;
    const QJsonArray steps = value.toArray();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const QJsonArray step = steps[i].toArray();
        if (!steps[i].isArray() || step.size() != 3 || !step[0].isDouble() || !step[1].isDouble() ||
            !step[2].isDouble()) {
            Refuse(at, "must be [minute, bolus mg, rate mg/h]");
        }
        const double minute = step[0].toDouble();
        const double bolus = step[1].toDouble();
        const double rate = step[2].toDouble();
        // The minute becomes an index into the schedule below, so its range and wholeness are
        // settled before the cast.
        if (!(minute >= 0 && minute <= 120) || std::floor(minute) != minute) {
            Refuse(at, "the minute must be a whole number from 0 to 120");
        }
        // Strictly rising also rules out duplicates: minutes 0, 5, 5 are refused at the third
        // entry, where the later change would otherwise overwrite the earlier.
        if (minute <= previous) {
            Refuse(at, "the minutes must rise from one change to the next");
        }
        if (!(bolus >= 0 && bolus <= kScheduleBolusMg) ||
            !(rate >= 0 && rate <= kScheduleRateMgPerHour)) {
            Refuse(at, "the bolus must be from 0 to 42 mg and the rate from 0 to 70 mg/h");
        }
        previous = static_cast<int>(minute);
        schedule[static_cast<std::size_t>(minute)] = {true, bolus, rate};
    }
}

// Reads a run and, through dosesFrom, the run its doses came from. A null dosesFrom means this run
// is itself such a source, which may not be given doses in turn; that keeps the recursion to one
// level.
RunRequest ReadRun(const QJsonValue& value, const std::string& where,
                   std::optional<RunRequest>* dosesFrom) {
    Members m(value, where);
    RunRequest r;
    ReadSet(m.Take("set"), m.At("set"), r);
    r.logscale = m.Flag("log");
    // The set has to be read first, since it decides whether a logarithmic scale is allowed.
    if (r.logscale && !HasLogScale(r.set)) {
        Refuse(m.At("log"), "a Custom set has no logarithmic scale");
    }
    r.protocol = ProtocolOf(m.String("protocol"), m.At("protocol"));
    switch (r.protocol) {
        case kCustomProtocol:
            ReadSchedule(m.Take("schedule"), m.At("schedule"), r.schedule);
            break;
        case kConstantConcentration:
            r.target = m.Number("target", 1, 5);
            break;
        case kTargetBlock:
            // The set decides which member is needed, not the file: with a train-of-four response
            // it must be "response", and a "target" beside it is left untaken and refused by End.
            if (HasTrainOfFour(r.set)) {
                r.response = m.Number("response", 1, 90);
            } else {
                r.target = m.Number("target", 0.1, 5);
            }
            break;
        case kGivenDoses:
            if (dosesFrom == nullptr) {
                Refuse(m.At("protocol"), "the run the doses came from cannot itself be given");
            }
            if (r.set == kCustom) {
                Refuse(m.At("set"), "doses are given to a built-in set only");
            }
            *dosesFrom = ReadRun(m.Take("dosesFrom"), m.At("dosesFrom"), nullptr);
            break;
        default:
            break;
    }
    m.End();
    return r;
}

LessonAxis AxisOf(const std::string& word, const std::string& where) {
    for (LessonAxis axis : {LessonAxis::Printed, LessonAxis::Fitted, LessonAxis::Logarithmic}) {
        if (word == AxisWord(axis)) {
            return axis;
        }
    }
    Refuse(where, "must be printed, fitted or logarithmic");
}

LessonView ReadView(const QJsonValue& value, const std::string& where) {
    Members m(value, where);
    LessonView view;
    view.fitToWindow = m.Flag("fitToWindow");
    view.axis = AxisOf(m.String("axis"), m.At("axis"));
    view.strip = m.Flag("strip");
    view.safeColours = m.Flag("safeColours");
    view.zoomPercent = m.Whole("zoom", 100, 300);
    // The range alone would let 110 through; 110 % 25 leaves 10, so it is refused, while 125
    // passes.
    if (view.zoomPercent % 25 != 0) {
        Refuse(m.At("zoom"), "must be a step of 25 from 100 to 300");
    }
    view.cursor = m.Whole("cursor", -1, 120);
    m.End();
    return view;
}

Lesson ReadLessonObject(const QJsonValue& value) {
    Members m(value, "lesson");
    // Has comes first so that a file without the member gets the plain "not a lesson" answer and
    // not "is missing". Take then marks it for End.
    if (!m.Has("format") || m.Take("format") != QJsonValue(QString::fromUtf8(kLessonFormat))) {
        throw Refused{"it is not a Tenavex lesson"};
    }
    const int version = m.Whole("version", 1, std::numeric_limits<int>::max());
    // Checked before the other members are read, so that a newer file is reported as newer and not
    // as having some unknown member.
    if (version > kLessonVersion) {
        throw Refused{"it is a lesson of version " + std::to_string(version) +
                      ", newer than this program reads (" + std::to_string(kLessonVersion) + ")"};
    }
    Lesson lesson;
    ReadSet(m.Take("set"), m.At("set"), lesson.set);
    const QJsonValue current = m.Take("current");
    // Null means no run on view. The member itself must still be there, as Take refuses its
    // absence.
    if (!current.isNull()) {
        LessonRun run;
        run.request = ReadRun(current, m.At("current"), &run.dosesFrom);
        lesson.current = std::move(run);
    }
    const QJsonValue held = m.Take("held");
    if (!held.isArray() || held.toArray().size() > 3) {
        Refuse(m.At("held"), "must be a list of at most three held runs");
    }
    std::set<char> labels;
    const QJsonArray runs = held.toArray();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        Members h(runs[i], m.At("held") + "[" + std::to_string(i) + "]");
        LessonHeld entry;
        const std::string label = h.String("label");
        // The size is tested before label[0] is used, and the set of labels seen so far refuses a
        // second run with the same letter.
        if (label.size() != 1 || label[0] < 'A' || label[0] > 'C' || labels.count(label[0]) != 0) {
            Refuse(h.At("label"), "must be A, B or C, each once");
        }
        entry.label = label[0];
        labels.insert(entry.label);
        entry.name = h.String("name");
        // Counted in QString's UTF-16 units, not in UTF-8 bytes, so an accented letter like é
        // counts as one and not two.
        if (QString::fromStdString(entry.name).size() > static_cast<qsizetype>(kHeldNameLength)) {
            Refuse(h.At("name"),
                   "must be at most " + std::to_string(kHeldNameLength) + " characters");
        }
        entry.run.request = ReadRun(h.Take("run"), h.At("run"), &entry.run.dosesFrom);
        h.End();
        lesson.held.push_back(std::move(entry));
    }
    lesson.view = ReadView(m.Take("view"), m.At("view"));
    m.End();
    return lesson;
}

// The request of a run's own making (not of doses given to it).
RunRequest OwnRequest(int32_t tag, const RunConstants& constants, bool effectOn, bool logscale,
                      uint8_t protocol, const RunDosing& dosing) {
    RunRequest r;
    // Two tags stand for the default set. kDefaultHullRequest is mapped before the tag is narrowed
    // to the request's 8-bit set id.
    r.set = tag == kDefaultHullRequest ? kDefaultHull : static_cast<uint8_t>(tag);
    if (r.set == kCustom) {
        r.constants = constants;
        r.effectOn = effectOn;
    }
    r.logscale = logscale;
    r.protocol = protocol;
    // Two and Multiple Doses give the dose they find; every other run of a Custom set starts
    // from the set's 42 mg.
    if ((protocol == kTwoDoses || protocol == kMultipleDoses) && !dosing.changes.empty()) {
        // For example, Two Doses whose first change is a 35 mg bolus yields a dose of 35, while a
        // Single Dose on a Custom set yields 42.
        r.dose = dosing.changes.front().bolusMg;
    } else if (r.set == kCustom) {
        r.dose = 42;
    }
    switch (protocol) {
        case kCustomProtocol:
            r.schedule = ScheduleOfDosing(dosing);
            break;
        case kConstantConcentration:
            r.target = dosing.targetMgPerL;
            break;
        case kTargetBlock:
            r.response = dosing.blockResponse;
            // Exactly one of the two is kept, so RunObject can choose the member to write from the
            // response alone.
            r.target = dosing.blockResponse > 0 ? 0 : dosing.blockTarget;
            break;
        default:
            break;
    }
    return r;
}

}  // namespace

// A run given another set's doses becomes two requests: its own set and scale, and the run the
// doses came from. Both are built from the same dosing, because the given run carries the source's
// doses as its own.
LessonRun LessonRunOf(const TRun& run) {
    if (run.protocol == kGivenDoses && run.dosing.dosesOf) {
        const DosesOf& from = *run.dosing.dosesOf;
        LessonRun given;
        given.request =
            OwnRequest(run.tag, run.constants, run.effectOn, run.logscale, kGivenDoses, run.dosing);
        // The source is made again just for its doses and origin, so its scale does not matter and
        // is set to false.
        given.dosesFrom =
            OwnRequest(from.tag, from.constants, from.effectOn, false, from.protocol, run.dosing);
        return given;
    }
    return {
        OwnRequest(run.tag, run.constants, run.effectOn, run.logscale, run.protocol, run.dosing),
        std::nullopt};
}

// Most protocols start from the stored request unchanged. Given doses are not in the file, so the
// source run is computed first and its dosing copied in, with dosesOf recording where it came
// from; LessonRunOf needs that record to save the run again.
std::optional<RunRequest> StartingRequest(const LessonRun& run) {
    RunRequest request = run.request;
    if (request.protocol == kGivenDoses) {
        if (!run.dosesFrom) {
            return std::nullopt;
        }
        const std::optional<TRun> source = MakeRequestedRun(*run.dosesFrom);
        if (!source) {
            return std::nullopt;
        }
        request.given = source->dosing;
        request.given.dosesOf =
            DosesOf{source->tag, source->protocol, source->effectOn, source->constants};
    }
    return request;
}

std::optional<TRun> MakeLessonRun(const LessonRun& run) {
    const std::optional<RunRequest> request = StartingRequest(run);
    if (!request) {
        return std::nullopt;
    }
    return MakeRequestedRun(*request);
}

RunRequest MainSetOfModelState() {
    RunRequest set;
    // The model state's set can also hold the request value for the default set, so it is mapped
    // here as in OwnRequest.
    set.set = dataset == kDefaultHullRequest ? kDefaultHull : dataset;
    if (set.set == kCustom) {
        set.constants = CurrentConstants();
        set.effectOn = effect_on != 0;
        set.dose = dose;
    }
    return set;
}

// Stops at the first run that cannot be made. The result may then already hold the runs made
// before it, so test error before using them.
LessonRuns MakeLessonRuns(const Lesson& lesson) {
    LessonRuns runs;
    if (lesson.current) {
        runs.current = MakeLessonRun(*lesson.current);
        if (!runs.current) {
            runs.error = "the run on view cannot be made with its constants";
            return runs;
        }
    }
    for (const LessonHeld& h : lesson.held) {
        std::optional<TRun> run = MakeLessonRun(h.run);
        if (!run) {
            runs.error = std::string("held run ") + h.label + " cannot be made with its constants";
            return runs;
        }
        runs.held.push_back({h.label, std::move(*run), h.name});
    }
    return runs;
}

AxisChoice AxisOfLesson(LessonAxis axis) {
    switch (axis) {
        case LessonAxis::Fitted:
            return AxisChoice::Fitted;
        case LessonAxis::Logarithmic:
            return AxisChoice::Logarithmic;
        default:
            return AxisChoice::AsPrinted;
    }
}

// Moves the held runs and their names out of runs, which is why it is not const: its held entries
// are spent afterwards, so call this once per result. runs.current is left untouched for the
// caller to hand over.
void ShowLessonOnView(LessonRuns& runs, const LessonView& chosen, DisplayView& view) {
    // Clear first, so that no earlier held run remains beside the lesson's; adding them in the
    // lesson's order then restores the order of holding.
    view.ClearHeld();
    for (HeldRun& held : runs.held) {
        view.HoldAs(held.label, std::move(held.run), std::move(held.name));
    }
    view.SetStrip(chosen.strip);
    view.SetSafeColours(chosen.safeColours);
    view.SetAxisChoice(AxisOfLesson(chosen.axis));
}

Lesson LessonOfView(const RunRequest& mainSet, const DisplayView& view, bool fitToWindow,
                    int zoomPercent) {
    Lesson lesson;
    lesson.set = mainSet;
    if (const TRun* current = view.Current()) {
        lesson.current = LessonRunOf(*current);
    }
    for (char label : view.HoldOrder()) {
        // Dereferenced without a test: this relies on each label in the hold order naming a run
        // the view holds.
        const HeldRun& h = *view.HeldRunOf(std::string(1, label));
        lesson.held.push_back({h.label, h.name, LessonRunOf(h.run)});
    }
    lesson.view.fitToWindow = fitToWindow;
    // The reverse of AxisOfLesson; a new axis has to be added to both, or it falls back to the
    // printed one.
    switch (view.GetAxisChoice()) {
        case AxisChoice::Fitted:
            lesson.view.axis = LessonAxis::Fitted;
            break;
        case AxisChoice::Logarithmic:
            lesson.view.axis = LessonAxis::Logarithmic;
            break;
        default:
            lesson.view.axis = LessonAxis::Printed;
            break;
    }
    lesson.view.strip = view.StripChosen();
    lesson.view.safeColours = view.SafeColours();
    lesson.view.zoomPercent = zoomPercent;
    lesson.view.cursor = view.Cursor();
    return lesson;
}

std::string LessonJson(const Lesson& lesson) {
    QJsonObject root;
    root["format"] = QString::fromUtf8(kLessonFormat);
    root["version"] = kLessonVersion;
    root["set"] = SetObject(lesson.set);
    // Written as an explicit null when there is no run on view, because ReadLessonObject requires
    // the member.
    root["current"] =
        lesson.current ? QJsonValue(RunObject(lesson.current->request, lesson.current->dosesFrom))
                       : QJsonValue(QJsonValue::Null);
    QJsonArray held;
    for (const LessonHeld& h : lesson.held) {
        QJsonObject entry;
        entry["label"] = QString(QChar(h.label));
        entry["name"] = QString::fromStdString(h.name);
        entry["run"] = RunObject(h.run.request, h.run.dosesFrom);
        held.append(entry);
    }
    root["held"] = held;
    QJsonObject view;
    view["fitToWindow"] = lesson.view.fitToWindow;
    view["axis"] = QString::fromUtf8(AxisWord(lesson.view.axis));
    view["strip"] = lesson.view.strip;
    view["safeColours"] = lesson.view.safeColours;
    view["zoom"] = lesson.view.zoomPercent;
    view["cursor"] = lesson.view.cursor;
    root["view"] = view;
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Checks in order of cost: size, JSON syntax, the outermost object, then the members. The result
// holds either a lesson or an error text, and a Refused thrown by the readers ends here.
LessonRead ReadLessonJson(std::string_view text) {
    if (text.size() > kLessonMaxBytes) {
        return {std::nullopt, "it is larger than 1 MiB"};
    }
    QJsonParseError parsed{};
    // The view need not end in a zero byte, so its length is passed along with the pointer.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())), &parsed);
    if (parsed.error != QJsonParseError::NoError) {
        return {std::nullopt,
                "it is not a Tenavex lesson (not JSON text: " + parsed.errorString().toStdString() +
                    " at byte " + std::to_string(parsed.offset) + ")"};
    }
    if (!document.isObject()) {
        return {std::nullopt, "it is not a Tenavex lesson"};
    }
    try {
        return {ReadLessonObject(document.object()), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.text};
    }
}

LessonRead ReadLessonFile(const std::string& name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (error || !std::filesystem::exists(status)) {
        return {std::nullopt, "there is no such file"};
    }
    // A folder or a device is turned away before it is opened, and file_size below has a meaning
    // for regular files.
    if (!std::filesystem::is_regular_file(status)) {
        return {std::nullopt, "it is not a file"};
    }
    const auto size = std::filesystem::file_size(name, error);
    if (error) {
        return {std::nullopt, "it cannot be read: " + error.message()};
    }
    if (size > kLessonMaxBytes) {
        return {std::nullopt, "it is larger than 1 MiB"};
    }
    std::ifstream in(name, std::ios::binary);
    std::string text;
    // One byte more than the limit: if the file has grown since its size was taken, the text comes
    // out too long and ReadLessonJson refuses it, while the memory used stays bounded.
    text.resize(kLessonMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the eof and fail bits set, which is the
    // usual case here; bad alone signals a read error.
    if (in.bad()) {
        return {std::nullopt, "it cannot be read"};
    }
    // Cut to the bytes really read, or the zero bytes left over would be parsed as part of the
    // text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ReadLessonJson(text);
}

void SaveLessonFile(const std::string& name, const Lesson& lesson) {
    SaveFileSafely(name, LessonJson(lesson));
}
