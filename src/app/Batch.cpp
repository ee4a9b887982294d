#include "app/Batch.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <system_error>

#include "app/Startup.h"
#include "display/AsciiFile.h"
#include "display/ClinicalWarning.h"
#include "display/DbfFile.h"
#include "display/Endpoints.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/PictureFile.h"
#include "model/DataSets.h"
#include "model/IniFile.h"
#include "model/ModelState.h"
#include "platform/SafeSave.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "protocols/ScheduleFile.h"
#include "protocols/Usable.h"

namespace fs = std::filesystem;

void BatchPlatform::Fail(const std::string& text) {
    err_ << "tenavex: " << text << '\n';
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

namespace {

// The Display window as the runs' result display, never shown.
class UnshownDisplay : public ResultDisplay {
  public:
    void Init() override { Form2->Init(); }
    void TakeDosing(const RunDosing& dosing) override { Form2->TakeDosing(dosing); }
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override {
        Form2->graph(protocol, std::move(table));
    }
    void ShowDisplay() override {}
};

// The batch's platform, display and no wait form, for the time of the batch.
class Installed {
  public:
    explicit Installed(Platform& batchPlatform)
        : platform_(InstalledPlatform()),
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
    std::error_code error;
    IniFile ini;
    if (!fs::is_regular_file(name, error)) {
        batch.ShowMessage(name + " not found");
        return false;
    }
    if (!ini.Load(name)) {
        batch.ShowMessage("Error reading " + name + ": the file cannot be read");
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

// The run of a protocol as the main screen starts it, once its questions are answered.
void StartRun(uint8_t protocol, double target, const TProtocolSchedule& schedule) {
    switch (protocol) {
        case kSingleDose:
            RunPreset(kSingleDosePreset);
            break;
        case kTwoDoses:
            RunTwoDoses();
            break;
        case kMultipleDoses:
            RunMultipleDoses();
            break;
        case kBolus02Infusion:
        case kBolus03Infusion:
        case kBolus04Infusion:
        case kBolus05Infusion:
        case kBolus06Infusion:
            RunPreset(kInfusionPresets[protocol - kBolus02Infusion]);
            break;
        case kCustomProtocol:
            NewRateSeries();
            RunCustomProtocol(schedule);
            break;
        case kConstantConcentration:
            inf_rate = 0;
            RunConstantConcentration(target);
            break;
        default:
            break;
    }
}

// One run on a parameter set, with the scale: true when it was handed over.
struct RunRequest {
    uint8_t set;
    std::string setFile;
    uint8_t protocol;
    double target;
    TProtocolSchedule schedule;
    bool log;
};

bool MakeRun(const RunRequest& run, BatchPlatform& batch) {
    if (run.set == kCustom) {
        if (!LoadCustomFile(run.setFile, batch)) {
            return false;
        }
    } else {
        LoadDataSet(run.set);
    }
    logscale = run.log && run.set != kCustom ? 1 : 0;
    if (!ParametersUsable()) {
        return false;
    }
    return Guarded(batch, [&] { StartRun(run.protocol, run.target, run.schedule); }) &&
           Form2->CurrentRun() != nullptr;
}

// Writes an output of the run on view under a name, through the writer the window uses.
void WriteOutput(BatchOutput output, const std::string& name) {
    switch (output) {
        case BatchOutput::Bmp:
            SavePictureFile(Form2->Picture(), name);
            break;
        case BatchOutput::Ascii:
            WriteAsciiFile(*ResultSeries, name);
            break;
        case BatchOutput::Dbf:
            WriteDbfFile(*ResultSeries, name);
            break;
        case BatchOutput::Csv:
            Form2->WriteCsv(name);
            break;
        case BatchOutput::Pdf:
            Form2->WriteHandout(name);
            break;
        case BatchOutput::PlotPdf:
            Form2->WritePlotPdf(name);
            break;
        case BatchOutput::Endpoints:
            SaveFileSafely(name, EndpointsText({{"current", *Form2->CurrentRun()}}));
            break;
    }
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

// Writes an output on out: the bytes of the file the writer makes in a temporary folder.
bool WriteStandardOutput(BatchOutput output, BatchPlatform& batch, std::ostream& out) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        batch.ShowMessage("Cannot write standard output: no temporary folder");
        return false;
    }
    const std::string file = (fs::path(scratch.path().toStdString()) / "output").string();
    if (!Guarded(batch, [&] { WriteOutput(output, file); })) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!in || !out) {
        batch.ShowMessage("Cannot write standard output");
        return false;
    }
    return true;
}

// One run and its outputs.
int RunOne(const BatchRequest& request, BatchPlatform& batch, std::ostream& out) {
    for (const auto& [output, name] : request.outputs) {
        if (name != kStandardOutput && !OutputPlaceUsable(name, batch)) {
            return kExitFailure;
        }
    }
    TProtocolSchedule schedule{};
    if (!ReadSchedule(request.scheduleFile, schedule, batch)) {
        return kExitFailure;
    }
    if (!MakeRun(
            {request.set, request.setFile, request.protocol, request.target, schedule, request.log},
            batch)) {
        return kExitFailure;
    }
    // The files first, standard output last, so that a file that fails leaves nothing on it.
    for (const auto& entry : request.outputs) {
        // Named, not bound: a lambda takes them.
        const BatchOutput output = entry.first;
        const std::string& name = entry.second;
        if (name != kStandardOutput && !Guarded(batch, [&] { WriteOutput(output, name); })) {
            return kExitFailure;
        }
    }
    for (const auto& [output, name] : request.outputs) {
        if (name == kStandardOutput && !WriteStandardOutput(output, batch, out)) {
            return kExitFailure;
        }
    }
    return kExitOk;
}

// Every protocol with its defaults on each built-in set, the files made in a hidden folder
// inside the target folder and moved out into it only once every run and file succeeded.
int RunAll(const BatchRequest& request, BatchPlatform& batch) {
    const fs::path target(request.allDir);
    std::error_code error;
    // A folder made here goes again when the batch fails; the files are made in a hidden
    // folder inside it, which goes in any case.
    struct MadeFolder {
        fs::path folder;
        bool keep = false;
        ~MadeFolder() {
            std::error_code ignored;
            if (!keep && !folder.empty()) {
                fs::remove(folder, ignored);
            }
        }
    } madeFolder;
    if (!fs::exists(target, error)) {
        if (!fs::create_directory(target, error)) {
            batch.ShowMessage("Cannot make the folder " + request.allDir + ": " + error.message());
            return kExitFailure;
        }
        madeFolder.folder = target;
    } else if (!fs::is_directory(target, error)) {
        batch.ShowMessage("Cannot write into " + request.allDir + ": it is not a folder");
        return kExitFailure;
    }
    QTemporaryDir staging(QString::fromStdString((target / ".tenavex-all-XXXXXX").string()));
    if (!staging.isValid()) {
        batch.ShowMessage("Cannot write into " + request.allDir + ": " +
                          staging.errorString().toStdString());
        return kExitFailure;
    }
    const fs::path made(staging.path().toStdString());
    TProtocolSchedule schedule{};
    ReadSchedule({}, schedule, batch);

    constexpr uint8_t kSets[3] = {kDefaultHull, kAlternateHull, kMarathe};
    constexpr std::pair<BatchOutput, const char*> kFiles[5] = {{BatchOutput::Bmp, ".bmp"},
                                                               {BatchOutput::Ascii, ".txt"},
                                                               {BatchOutput::Dbf, ".dbf"},
                                                               {BatchOutput::Csv, ".csv"},
                                                               {BatchOutput::Pdf, ".pdf"}};
    std::deque<TRun> runs;
    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (uint8_t set : kSets) {
        for (uint8_t protocol = kSingleDose; protocol <= kConstantConcentration; ++protocol) {
            if (!MakeRun({set, {}, protocol, kDefaultTarget, schedule, request.log}, batch)) {
                return kExitFailure;
            }
            const std::string label = std::string(DataSetWord(set)) + "-" + ProtocolWord(protocol);
            for (const auto& file : kFiles) {
                const BatchOutput output = file.first;
                names.push_back(label + file.second);
                if (!Guarded(batch, [&] { WriteOutput(output, (made / names.back()).string()); })) {
                    return kExitFailure;
                }
            }
            runs.push_back(*Form2->CurrentRun());
            labels.push_back(label);
        }
    }
    std::vector<LabelledRun> table;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        table.push_back({labels[i], runs[i]});
    }
    names.push_back("endpoints.tsv");
    if (!Guarded(batch,
                 [&] { SaveFileSafely((made / names.back()).string(), EndpointsText(table)); })) {
        return kExitFailure;
    }

    madeFolder.keep = true;
    for (const std::string& name : names) {
        fs::rename(made / name, target / name, error);
        if (error) {
            batch.ShowMessage("Cannot write " + (target / name).string() + ": " + error.message());
            return kExitFailure;
        }
    }
    return kExitOk;
}

}  // namespace

int RunBatch(const BatchRequest& request, BatchPlatform& batchPlatform, std::ostream& out,
             std::ostream& err) {
    err << ClinicalWarningText();
    err.flush();
    Installed installed(batchPlatform);
    const int status = request.allDir.empty() ? RunOne(request, batchPlatform, out)
                                              : RunAll(request, batchPlatform);
    return batchPlatform.Failed() ? kExitFailure : status;
}

int RunBatchProgram(const BatchRequest& request) {
    BatchPlatform batchPlatform(std::cerr);
    const Installed installed(batchPlatform);  // the windows are made with it in place
    const ProgramWindows windows;
    return RunBatch(request, batchPlatform, std::cout, std::cerr);
}
