#include "app/Batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "display/AsciiFile.h"
#include "display/ClinicalWarning.h"
#include "display/DbfFile.h"
#include "display/EndpointsTable.h"
#include "display/Lesson.h"
#include "display/render/DisplayDocument.h"
#include "display/render/Handout.h"
#include "display/render/PictureFile.h"
#include "display/render/ViewImage.h"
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
#include "protocols/RunName.h"
#include "protocols/RunRequest.h"
#include "protocols/ScheduleFile.h"
#include "tenavex/Version.h"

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
    ShowLessonOnView(runs, read.lesson->view, document.view);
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

// The pixels of a slide: three times the picture.
constexpr int kSlideWidth = 1800;
constexpr int kSlideHeight = 1200;

// How many workers make the class's documents: TENAVEX_BATCH_THREADS when set to a number from
// 1 (one after the other), else one per processor, at most sixteen.
unsigned MaterialWorkers() {
    if (const char* given = std::getenv("TENAVEX_BATCH_THREADS"); given != nullptr) {
        const long count = std::strtol(given, nullptr, 10);
        if (count >= 1 && count <= 64) {
            return static_cast<unsigned>(count);
        }
    }
    return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

// One file of the class's material: its name in the folder, and its bytes, or how to make them
// on a worker from what the run left (no program-wide state is read there).
struct MaterialFile {
    std::string name;
    std::string bytes;
    std::function<std::string()> make;
    std::exception_ptr failure;
};

MaterialFile Ready(std::string name, std::string bytes) {
    return {std::move(name), std::move(bytes), {}, {}};
}

MaterialFile Later(std::string name, std::function<std::string()> make) {
    return {std::move(name), {}, std::move(make), {}};
}

std::string FromBytes(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Makes the files still to be made on worker threads, from the first on, while the batch takes
// them in their order; each file's bytes are the same whatever worker made it. A worker makes
// nothing more once a signal came; out of scope, the workers stop and are waited for.
class MaterialMakers {
  public:
    MaterialMakers(std::vector<MaterialFile>& files, unsigned workers)
        : files_(files), done_(files.size(), false) {
        for (unsigned i = 0; i < workers; ++i) {
            threads_.emplace_back([this] { Work(); });
        }
    }
    ~MaterialMakers() {
        stop_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    MaterialMakers(const MaterialMakers&) = delete;
    MaterialMakers& operator=(const MaterialMakers&) = delete;

    // The file, once made.
    const MaterialFile& Made(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        made_.wait(lock, [&] { return done_[i]; });
        return files_[i];
    }

  private:
    void Work() {
        for (std::size_t i = next_++; i < files_.size() && !stop_; i = next_++) {
            MaterialFile& file = files_[i];
            if (file.make && interruption == 0) {
                try {
                    file.bytes = file.make();
                } catch (...) {
                    file.failure = std::current_exception();
                }
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                done_[i] = true;
            }
            made_.notify_all();
        }
    }

    std::vector<MaterialFile>& files_;
    std::vector<bool> done_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable made_;
    std::vector<std::thread> threads_;
};

std::string Html(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A run of the class's material as its page lists it.
struct MaterialRun {
    uint8_t set;
    uint8_t protocol;
    std::string stem;  // "default/single", or "default/single-log"
    std::string title;
    const TRun* run;
};

// The class's page: every run with its slide, its endpoints and its files, and the comparison
// handouts; plain HTML with relative links, no script and nothing from a network.
std::string IndexPage(const std::vector<MaterialRun>& runs,
                      const std::vector<std::pair<std::string, std::string>>& comparisons,
                      const std::string& endpoints, bool log) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Tenavex - every protocol on each built-in set" +
        std::string(log ? " (logarithmic scale)" : "") +
        "</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 1em 2em; color: #111; background: #fff; }\n"
        "section { border-top: 1px solid #999; padding: 0.5em 0 1em; }\n"
        "img { max-width: 100%; height: auto; border: 1px solid #ccc; }\n"
        "table { border-collapse: collapse; margin: 0.5em 0; font-size: 90%; }\n"
        "th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; }\n"
        "th { background: #eee; font-weight: normal; }\n"
        ".warning { font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n<h1>Tenavex: every protocol on each built-in set</h1>\n";
    page += "<p class=\"warning\">" + Html(ClinicalWarningText()) + "</p>\n";
    page += "<p><a href=\"" + endpoints + "\">The endpoints of every run (" + endpoints +
            ")</a></p>\n<p>The runs of each set:";
    for (uint8_t set : kBuiltInSets) {
        page += std::string(set == kBuiltInSets[0] ? " " : ", ") + "<a href=\"#" +
                DataSetWord(set) + "\">" + Html(DataSetName(set)) + "</a>";
    }
    page += "</p>\n<h2>The three sets compared</h2>\n<ul>\n";
    for (const auto& [file, line] : comparisons) {
        page += "<li><a href=\"" + file + "\">" + Html(line) + "</a> (handout, PDF)</li>\n";
    }
    page += "</ul>\n";
    const std::vector<std::string>& captions = EndpointsCaptions();
    uint8_t set = 0xff;
    for (const MaterialRun& run : runs) {
        if (run.set != set) {
            set = run.set;
            page += "<h2 id=\"" + std::string(DataSetWord(set)) + "\">" + Html(DataSetName(set)) +
                    "</h2>\n";
        }
        const std::string id = std::string(DataSetWord(run.set)) + "-" + ProtocolWord(run.protocol);
        page += "<section id=\"" + id + "\">\n<h3>" + Html(RunProtocolLine(*run.run)) + "</h3>\n";
        page += "<p><a href=\"" + run.stem + ".png\"><img src=\"" + run.stem + ".png\" alt=\"" +
                Html(run.title) + "\" width=\"" + std::to_string(kSlideWidth / 3) + "\" height=\"" +
                std::to_string(kSlideHeight / 3) + "\"></a></p>\n";
        const std::vector<std::string> fields = EndpointsFields({id, *run.run});
        page += "<table>\n<tr>";
        for (std::size_t i = 3; i < fields.size() && i < captions.size(); ++i) {
            page += "<th>" + Html(captions[i]) + "</th>";
        }
        page += "</tr>\n<tr>";
        for (std::size_t i = 3; i < fields.size() && i < captions.size(); ++i) {
            page += "<td>" + Html(fields[i]) + "</td>";
        }
        page += "</tr>\n</table>\n<p>Files: ";
        constexpr std::pair<const char*, const char*> kLinks[] = {
            {".pdf", "handout (PDF)"}, {".png", "slide (PNG)"}, {".bmp", "picture (BMP)"},
            {".csv", "minutes (CSV)"}, {".txt", "ASCII data"},  {".dbf", "dBase data"}};
        for (std::size_t i = 0; i < std::size(kLinks); ++i) {
            page += std::string(i == 0 ? "" : ", ") + "<a href=\"" + run.stem + kLinks[i].first +
                    "\">" + kLinks[i].second + "</a>";
        }
        page += "</p>\n</section>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

// Every protocol but the custom one with its defaults on each built-in set, a folder per set,
// with a slide of every run, a comparison handout of the three sets for each protocol, the
// class's page and the endpoints; the documents made on workers, and all published whole
// once every run and file succeeded.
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
    const std::string suffix = request.log ? "-log" : "";

    // What each run leaves for the files made later: the run, its plot's calls and settings.
    struct Made {
        TRun run;
        plot::Recording drawing;
        PlotSettings settings;
        QString title;
    };
    std::deque<Made> made;
    std::deque<DisplayView> compared;  // the comparison handouts' views, kept for their runs
    std::vector<MaterialRun> listed;
    std::vector<MaterialFile> files;
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const QString version = QString::fromUtf8(kVersion);
    for (uint8_t set : kBuiltInSets) {
        for (uint8_t protocol = kSingleDose; protocol <= kTargetBlock; ++protocol) {
            if (protocol == kCustomProtocol) {
                continue;  // with the dialogue's defaults it is the 0.6 mg/kg bolus again
            }
            if (!MakeRun(
                    {set, {}, protocol, kDefaultTarget, kDefaultResponse, schedule, request.log},
                    batch, document)) {
                return false;
            }
            StopIfInterrupted();
            made.push_back({*document.CurrentRun(), document.drawing, document.view.OnView(),
                            document.DocumentName()});
            const Made& run = made.back();
            const std::string stem =
                std::string(DataSetWord(set)) + "/" + ProtocolWord(protocol) + suffix;
            listed.push_back({set, protocol, stem, run.title.toStdString(), &run.run});
            if (!Guarded(batch, [&] {
                    const QImage picture = document.Picture();
                    files.push_back(Later(stem + ".bmp", [picture] {
                        const QByteArray bytes = PictureFileBytes(picture);
                        if (bytes.isEmpty()) {
                            throw PlatformError(
                                "Cannot make the picture: it could not be "
                                "encoded");
                        }
                        return FromBytes(bytes);
                    }));
                    files.push_back(
                        Ready(stem + ".txt", OutputBytes(BatchOutput::Ascii, document)));
                    files.push_back(Ready(stem + ".dbf", OutputBytes(BatchOutput::Dbf, document)));
                    files.push_back(Ready(stem + ".csv", OutputBytes(BatchOutput::Csv, document)));
                    HandoutContent handout;
                    handout.title = run.title;
                    handout.view = document.ViewDrawing();
                    handout.viewHeight = document.ViewHeight();
                    handout.safeColours = document.view.SafeColours();
                    handout.run = &run.run;
                    handout.runs.push_back({"current", run.run});
                    handout.date = date;
                    handout.version = version;
                    files.push_back(
                        Later(stem + ".pdf", [handout] { return FromBytes(HandoutPdf(handout)); }));
                    files.push_back(
                        Later(stem + ".png", [view = handout.view, height = handout.viewHeight,
                                              safe = handout.safeColours] {
                            return FromBytes(
                                ViewPng(view, height, QSize(kSlideWidth, kSlideHeight), safe));
                        }));
                })) {
                return false;
            }
        }
    }
    // For each protocol, the Default run on view with the Alternate and Marathe runs held.
    const std::size_t perSet = made.size() / std::size(kBuiltInSets);
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (std::size_t p = 0; p < perSet; ++p) {
        const Made& first = made[p];
        DisplayView& view = compared.emplace_back();
        view.SetCurrent(first.run, first.settings);
        for (std::size_t s = 1; s < std::size(kBuiltInSets); ++s) {
            view.Hold(made[s * perSet + p].run);
        }
        HandoutContent handout;
        std::string sets;
        for (uint8_t set : kBuiltInSets) {
            sets += std::string(sets.empty() ? "" : ", ") + DataSetName(set);
        }
        handout.title =
            QString::fromStdString("Tenavex - " + sets + " - " + RunProtocolLine(first.run));
        view.Draw(handout.view, first.drawing);
        handout.viewHeight = view.Height();
        handout.safeColours = view.SafeColours();
        handout.run = view.Current();
        handout.runs = view.LabelledRuns();
        handout.date = date;
        handout.version = version;
        const std::string name =
            std::string("compare-") + ProtocolWord(first.run.protocol) + suffix + ".pdf";
        comparisons.emplace_back(name, RunProtocolLine(first.run));
        files.push_back(Later(name, [handout] { return FromBytes(HandoutPdf(handout)); }));
    }
    const std::string endpointsName = "endpoints" + suffix + ".tsv";
    std::vector<LabelledRun> table;
    table.reserve(listed.size());
    for (const MaterialRun& run : listed) {
        table.push_back(
            {std::string(DataSetWord(run.set)) + "-" + ProtocolWord(run.protocol), *run.run});
    }
    files.push_back(Ready(endpointsName, EndpointsText(table)));
    files.push_back(Ready("index" + suffix + ".html",
                          IndexPage(listed, comparisons, endpointsName, request.log)));

    MaterialMakers makers(files, MaterialWorkers());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const MaterialFile& file = makers.Made(i);
        StopIfInterrupted();
        if (!Guarded(batch, [&] {
                if (file.failure) {
                    std::rethrow_exception(file.failure);
                }
                folder.Add(file.name, file.bytes);
            })) {
            return false;
        }
        FileMade();
    }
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
