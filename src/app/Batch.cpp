#include "app/Batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

#include "display/AsciiFile.h"
#include "display/ClinicalWarning.h"
#include "display/DbfFile.h"
#include "display/EndpointsTable.h"
#include "display/Lesson.h"
#include "display/render/DisplayDocument.h"
#include "display/render/PictureFile.h"
#include "model/DataSets.h"
#include "model/IniFile.h"
#include "model/ModelState.h"
#include "model/ParameterCheck.h"
#include "platform/FolderPublish.h"
#include "platform/SafeSave.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/ProgramState.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"
#include "protocols/ScheduleFile.h"

namespace fs = std::filesystem;

void BatchPlatform::Fail(const std::string& text) {
    err_ << "tenavex: " << Printable(text) << '\n';
    err_.flush();
    failed_ = true;
}

void BatchPlatform::Refuse(const std::string& what) {
    asked_ = true;
    Fail("no question is asked in a batch: " + what);
}

void BatchPlatform::ShowMessage(const std::string& text) {
    Fail(text);
}

bool BatchPlatform::Confirm(const std::string& text) {
    Refuse(text);
    return false;
}

std::string BatchPlatform::InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& defaultText) {
    Refuse(caption + ": " + prompt);
    return defaultText;
}

std::optional<std::string> BatchPlatform::Ask(const Question& question) {
    Refuse(question.caption + ": " + question.prompt);
    return std::nullopt;
}

FileChoice BatchPlatform::OpenFileDialog(const FileDialogRequest& request) {
    Refuse(request.title);
    return {false, request.initialName};
}

FileChoice BatchPlatform::SaveFileDialog(const FileDialogRequest& request) {
    Refuse(request.title);
    return {false, request.initialName};
}

void BatchPlatform::ShowHelp(const std::string& /*helpFile*/, const std::string& context) {
    Refuse("help " + context);
}

void BatchPlatform::ReportError(const std::string& text) {
    Fail(text);
}

void BatchPlatform::Terminate(int exitCode) {
    err_.flush();
    std::exit(exitCode);
}

std::string WriteToStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && errno == EAGAIN) {
            // A standard output left non-blocking by the shell: wait until it takes more.
            pollfd ready{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else {
            return std::strerror(count < 0 ? errno : ENOSPC);
        }
    }
    return {};
}

namespace {

// The signal that ended the batch early, 0 while none came.
volatile std::sig_atomic_t& interruption = programState.windowSide.batchInterruption;

extern "C" void NoteInterruption(int signal) {
    interruption = signal;
}

// The signals that end a batch early: Ctrl+C, kill, the terminal gone.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// For the time of a batch, a signal that ends it only marks it interrupted: the batch stops at
// its next step and removes what it made, and the program then ends as the signal would. A
// signal ignored when the batch started (nohup's SIGHUP) stays ignored.
class InterruptionNoted {
  public:
    InterruptionNoted() {
        interruption = 0;
        struct sigaction noted {};
        noted.sa_handler = NoteInterruption;
        sigemptyset(&noted.sa_mask);
        noted.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &before_[i]);
            if (before_[i].sa_handler != SIG_IGN) {
                ::sigaction(kEndingSignals[i], &noted, nullptr);
            }
        }
    }
    ~InterruptionNoted() {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], &before_[i], nullptr);
        }
    }
    InterruptionNoted(const InterruptionNoted&) = delete;
    InterruptionNoted& operator=(const InterruptionNoted&) = delete;

  private:
    struct sigaction before_[std::size(kEndingSignals)]{};
};

// Thrown at the step after an ending signal. It is no std::exception, so that the guard of a
// step does not take it for a failure to report, and what the batch made goes as it unwinds.
struct Interrupted {
    int signal;
};

void StopIfInterrupted() {
    if (interruption != 0) {
        throw Interrupted{interruption};
    }
}

std::function<void()>& FileMadeHook() {
    return programState.windowSide.batchFileMade;
}

// After each file a batch makes (staged or written).
void FileMade() {
    if (FileMadeHook()) {
        FileMadeHook()();
    }
    StopIfInterrupted();
}

// The batch's platform, its document as the result display and no wait form, for the time of
// the batch.
class Installed {
  public:
    Installed(Platform& batchPlatform, DisplayDocument& document)
        : unshown_(document),
          platform_(InstalledPlatform()),
          display_(InstalledResultDisplay()),
          wait_(InstalledWaitIndicator()) {
        SetPlatform(&batchPlatform);
        SetResultDisplay(&unshown_);
        SetWaitIndicator(nullptr);
    }
    ~Installed() {
        SetWaitIndicator(wait_);
        SetResultDisplay(display_);
        SetPlatform(platform_);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

  private:
    UnshownDisplay unshown_;
    Platform* platform_;
    ResultDisplay* display_;
    WaitIndicator* wait_;
};

// Runs a step as an event handler runs: a failure thrown goes to the error report.
bool Guarded(BatchPlatform& batch, const std::function<void()>& step) {
    GuardHandler(step);
    return !batch.Failed();
}

// The Custom set from its INI file as the loader reads it, except that a file that cannot be
// read or holds an invalid value is an error instead of the default set.
bool LoadCustomFile(const std::string& name, BatchPlatform& batch) {
    IniFile ini;
    if (!ini.Load(name)) {
        batch.ShowMessage(ini.Failure() == IniFailure::NotFound
                              ? name + " not found"
                              : "Error reading " + name + ": " + ini.FailureText());
        return false;
    }
    if (!ini.HasSection(kIniSection)) {
        batch.ShowMessage("Error reading " + name + ": it has no [" + kIniSection + "] section");
        return false;
    }
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    inf_rate = 0;
    for (const CustomIniKey& key : kIniReadOrder) {
        if (!ReadConstant(ini, key.name, key.defaultText, *key.variable)) {
            batch.ShowMessage("Error reading " + name + ": the value of " + key.name +
                              " is not a number");
            return false;
        }
    }
    effect_on = (ke0 > 0 && k1e > 0 && v3 > 0) ? 1 : 0;
    return true;
}

// The schedule of a custom run: the file's, or without one the dialogue's defaults.
bool ReadSchedule(const std::string& name, TProtocolSchedule& schedule, BatchPlatform& batch) {
    if (name.empty()) {
        schedule = ToProtocolSchedule(DefaultScheduleRows());
        return true;
    }
    const ScheduleRead read = ReadScheduleFile(name);
    if (!read.ok()) {
        batch.ShowMessage(read.line > 0 ? name + " is not a schedule file: " + read.Message()
                                        : read.Message());
        return false;
    }
    schedule = ToProtocolSchedule(read.rows);
    return true;
}

// One run on a parameter set (a built-in one, or the Custom INI file named), with the scale.
struct BatchRun {
    uint8_t set;
    std::string setFile;
    uint8_t protocol;
    double target;
    double response;  // a target block on a built-in set
    TProtocolSchedule schedule;
    bool log;
    int giveTo = -1;  // the built-in set the run's doses are given to, or -1
};

// Makes a run as the main screen makes it and hands it over to the batch's document; true when
// it was handed over.
bool MakeRun(const BatchRun& run, BatchPlatform& batch, const DisplayDocument& document) {
    RunRequest request;
    request.set = run.set;
    if (run.set == kCustom) {
        if (!LoadCustomFile(run.setFile, batch)) {
            return false;
        }
        request.constants = CurrentConstants();
        request.effectOn = effect_on != 0;
        request.dose = dose;
    }
    request.logscale = run.log && HasLogScale(run.set);
    request.protocol = run.protocol;
    request.schedule = run.schedule;
    request.target = run.target;
    request.response = HasTrainOfFour(run.set) ? run.response : 0;
    LoadRequestedSet(request);
    if (!ParametersUsable()) {
        return false;
    }
    if (!Guarded(batch, [&] { StartRequestedProtocol(request); }) ||
        document.CurrentRun() == nullptr) {
        return false;
    }
    if (run.giveTo < 0) {
        return true;
    }
    // The doses of the run on view given, unchanged, to the other set.
    const TRun& source = *document.CurrentRun();
    RunRequest given;
    given.set = static_cast<uint8_t>(run.giveTo);
    given.logscale = run.log;
    given.protocol = kGivenDoses;
    given.given = source.dosing;
    given.given.dosesOf = DosesOf{source.tag, source.protocol, source.effectOn, source.constants};
    LoadRequestedSet(given);
    return Guarded(batch, [&] { StartRequestedProtocol(given); }) &&
           document.CurrentRun() != nullptr && document.CurrentRun()->protocol == kGivenDoses;
}

// The bytes of an output of the run on view, made by the writer the Display window uses.
std::string OutputBytes(BatchOutput output, const DisplayDocument& document) {
    const auto bytes = [](const QByteArray& b) {
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    };
    switch (output) {
        case BatchOutput::Bmp: {
            const QByteArray picture = PictureFileBytes(document.Picture());
            if (picture.isEmpty()) {
                throw PlatformError("Cannot make the picture: it could not be encoded");
            }
            return bytes(picture);
        }
        case BatchOutput::Ascii:
            return AsciiFileText(*ResultSeries);
        case BatchOutput::Dbf:
            return DbfFileBytes(*ResultSeries);
        case BatchOutput::Csv:
            return document.CsvText();
        case BatchOutput::Pdf:
            return bytes(document.HandoutBytes());
        case BatchOutput::PlotPdf:
            return bytes(document.PlotPdfBytes());
        case BatchOutput::Endpoints:
            return EndpointsText({{"current", *document.CurrentRun()}});
    }
    return {};
}

// Refuses, before anything is run, an output that cannot be written: a folder, or a name in
// a folder that does not exist.
bool OutputPlaceUsable(const std::string& name, BatchPlatform& batch) {
    std::error_code error;
    if (fs::is_directory(name, error)) {
        batch.ShowMessage("Cannot write " + name + ": it is a folder");
        return false;
    }
    const fs::path folder = fs::path(name).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        batch.ShowMessage("Cannot write " + name + ": there is no folder " + folder.string());
        return false;
    }
    return true;
}

// One run and its outputs. Every output's bytes are made first; the regular files are then
// staged beside their targets, the devices and FIFOs (which take the bytes as they come) and
// standard output written, and the staged files put in place only when all of that
// succeeded, so that a batch that fails replaces no file.
// A lesson's runs made again into the batch's document: the run on view handed over, the held
// runs with their labels and names, and the view's strip, colours and axis.
bool MakeLessonRunsInto(const std::string& file, BatchPlatform& batch, DisplayDocument& document) {
    const LessonRead read = ReadLessonFile(file);
    std::string refused = read.error;
    LessonRuns runs;
    if (read.lesson) {
        runs = MakeLessonRuns(*read.lesson);
        refused = !runs.error.empty()     ? runs.error
                  : !read.lesson->current ? std::string("it has no run on view")
                                          : std::string();
    }
    if (!refused.empty()) {
        batch.ShowMessage("Cannot open the lesson " + file + ": " + refused + ".");
        return false;
    }
    const std::optional<RunRequest> request = StartingRequest(*read.lesson->current);
    LoadRequestedSet(*request);
    if (!ParametersUsable() || !Guarded(batch, [&] { StartRequestedProtocol(*request); }) ||
        document.CurrentRun() == nullptr) {
        return false;
    }
    for (HeldRun& held : runs.held) {
        document.view.HoldAs(held.label, std::move(held.run), std::move(held.name));
    }
    const LessonView& chosen = read.lesson->view;
    document.view.SetStrip(chosen.strip);
    document.view.SetSafeColours(chosen.safeColours);
    document.view.SetAxisChoice(chosen.axis == LessonAxis::Fitted        ? AxisChoice::Fitted
                                : chosen.axis == LessonAxis::Logarithmic ? AxisChoice::Logarithmic
                                                                         : AxisChoice::AsPrinted);
    return true;
}

bool RunOne(const BatchRequest& request, BatchPlatform& batch, const StandardOutputSink& out,
            DisplayDocument& document) {
    for (const auto& [output, name] : request.outputs) {
        if (name != kStandardOutput && !OutputPlaceUsable(name, batch)) {
            return false;
        }
    }
    TProtocolSchedule schedule{};
    if (!request.lessonFile.empty()) {
        if (!MakeLessonRunsInto(request.lessonFile, batch, document)) {
            return false;
        }
    } else if (!ReadSchedule(request.scheduleFile, schedule, batch) ||
               !MakeRun({request.set, request.setFile, request.protocol, request.target,
                         request.response, schedule, request.log, request.giveTo},
                        batch, document)) {
        return false;
    }
    StopIfInterrupted();
    const auto& outputs = request.outputs;
    std::vector<std::string> bytes;
    if (!Guarded(batch, [&] {
            for (const auto& entry : outputs) {
                bytes.push_back(OutputBytes(entry.first, document));
            }
        })) {
        return false;
    }
    std::vector<std::unique_ptr<SafeSave>> staged;
    const bool written = Guarded(batch, [&] {
        std::vector<std::pair<std::unique_ptr<SafeSave>, std::size_t>> inPlace;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (outputs[i].second == kStandardOutput) {
                continue;
            }
            auto file = std::make_unique<SafeSave>(outputs[i].second);
            if (file->InPlace()) {
                inPlace.emplace_back(std::move(file), i);
                continue;
            }
            file->WriteAll(bytes[i]);
            file->Stage();
            staged.push_back(std::move(file));
            FileMade();
        }
        for (auto& [file, i] : inPlace) {
            file->WriteAll(bytes[i]);
            file->Commit();
            FileMade();
        }
    });
    if (!written) {
        return false;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].second != kStandardOutput) {
            continue;
        }
        const std::string reason = out(bytes[i]);
        if (!reason.empty()) {
            batch.ShowMessage("Cannot write standard output: " + reason);
            return false;
        }
    }
    StopIfInterrupted();
    if (batch.Failed()) {
        return false;  // something was said on the way: nothing is put in place
    }
    return Guarded(batch, [&] {
        for (const auto& file : staged) {
            file->Commit();
        }
    });
}

// Every protocol with its defaults on each built-in set, published whole once every run and
// file succeeded.
bool RunAll(const BatchRequest& request, BatchPlatform& batch, const DisplayDocument& document) {
    const std::string& shown = request.allDir;
    const std::string target = WithoutTrailingSlashes(request.allDir);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        batch.ShowMessage("Cannot write into " + shown + ": " + std::strerror(errno));
        return false;
    }
    if (exists && !S_ISDIR(info.st_mode)) {
        batch.ShowMessage("Cannot write into " + shown + ": it is not a folder");
        return false;
    }
    RemoveStaleStaging(ParentOf(target));
    if (exists) {
        RemoveStaleStaging(target);
    }
    PublishedFolder folder(target, exists);
    if (const std::string error = folder.StagingError(); !error.empty()) {
        batch.ShowMessage("Cannot make the folder " + shown + ": " + error);
        return false;
    }
    TProtocolSchedule schedule{};
    ReadSchedule({}, schedule, batch);

    constexpr std::pair<BatchOutput, const char*> kFiles[5] = {{BatchOutput::Bmp, ".bmp"},
                                                               {BatchOutput::Ascii, ".txt"},
                                                               {BatchOutput::Dbf, ".dbf"},
                                                               {BatchOutput::Csv, ".csv"},
                                                               {BatchOutput::Pdf, ".pdf"}};
    std::deque<TRun> runs;
    std::vector<std::string> labels;
    for (uint8_t set : kBuiltInSets) {
        for (uint8_t protocol = kSingleDose; protocol <= kTargetBlock; ++protocol) {
            if (!MakeRun(
                    {set, {}, protocol, kDefaultTarget, kDefaultResponse, schedule, request.log},
                    batch, document)) {
                return false;
            }
            StopIfInterrupted();
            const std::string label = std::string(DataSetWord(set)) + "-" + ProtocolWord(protocol);
            for (const auto& file : kFiles) {
                const BatchOutput output = file.first;
                const std::string name = label + file.second;
                if (!Guarded(batch, [&] { folder.Add(name, OutputBytes(output, document)); })) {
                    return false;
                }
                FileMade();
            }
            runs.push_back(*document.CurrentRun());
            labels.push_back(label);
        }
    }
    std::vector<LabelledRun> table;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        table.push_back({labels[i], runs[i]});
    }
    if (!Guarded(batch, [&] { folder.Add("endpoints.tsv", EndpointsText(table)); })) {
        return false;
    }
    FileMade();
    if (batch.Failed()) {
        return false;  // something was said on the way: nothing is put in place
    }
    return Guarded(batch, [&] { folder.Publish(shown); });
}

}  // namespace

void SetFileMadeHook(std::function<void()> hook) {
    FileMadeHook() = std::move(hook);
}

int RunBatch(const BatchRequest& request, BatchPlatform& batchPlatform,
             const StandardOutputSink& out, std::ostream& err) {
    err << ClinicalWarningText();
    err.flush();
    DisplayDocument document;
    Installed installed(batchPlatform, document);
    const InterruptionNoted noted;
    bool completed = false;
    try {
        completed = request.allDir.empty() ? RunOne(request, batchPlatform, out, document)
                                           : RunAll(request, batchPlatform, document);
    } catch (const Interrupted& stopped) {
        return kExitSignalled + stopped.signal;
    }
    if (interruption != 0) {
        return kExitSignalled + interruption;  // it came once every file was in place
    }
    // The one place the status is decided: a batch succeeds only when every step completed
    // and nothing was said on the way.
    return completed && !batchPlatform.Failed() ? kExitOk : kExitFailure;
}

int RunBatch(const BatchRequest& request, BatchPlatform& batchPlatform, std::ostream& out,
             std::ostream& err) {
    return RunBatch(
        request, batchPlatform,
        [&out](std::string_view bytes) -> std::string {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            return out ? "" : "the stream failed";
        },
        err);
}

int RunBatchProgram(const BatchRequest& request, bool outputClosed) {
    int status = kExitFailure;
    {
        BatchPlatform batchPlatform(std::cerr);
        const StandardOutputSink standardOutput =
            [outputClosed](std::string_view bytes) -> std::string {
            return outputClosed ? std::strerror(EBADF) : WriteToStandardOutput(bytes);
        };
        status = RunBatch(request, batchPlatform, standardOutput, std::cerr);
    }
    if (status > kExitSignalled) {
        // What the batch made is gone: end as the signal would have ended it.
        const int signal = status - kExitSignalled;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
