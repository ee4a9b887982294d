#include "app/Batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "cli/CommandLine.h"
#include "display/ClinicalWarning.h"
#include "display/DisplayView.h"
#include "display/EndpointsTable.h"
#include "display/Lesson.h"
#include "display/RunCsv.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/EndpointsWindow.h"
#include "model/DataSets.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"
#include "protocols/ScheduleFile.h"
#include "support/TestSupport.h"
#include "tenavex/Version.h"

namespace {

namespace fs = std::filesystem;

// A PDF without its creation date, which is the time it was written.
std::string WithoutCreationDate(const std::string& pdf) {
    return std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:[^)]*\))"),
                              "/CreationDate (D:)");
}

// A dBase file without the date of its header (bytes 1 to 3).
std::string WithoutDbfDate(std::string dbf) {
    if (dbf.size() > 4) {
        dbf.replace(1, 3, "YMD");
    }
    return dbf;
}

// Every file of a run, by extension, as a window or the batch wrote it.
using RunFiles = std::map<std::string, std::string>;

const char* const kExtensions[] = {".bmp", ".txt", ".dbf", ".csv", ".pdf", ".plot.pdf", ".tsv"};

RunFiles ReadRunFiles(const fs::path& stem) {
    RunFiles files;
    for (const char* extension : kExtensions) {
        std::string bytes = ReadFile(stem.string() + extension);
        if (std::string(extension) == ".dbf") {
            bytes = WithoutDbfDate(bytes);
        } else if (std::string(extension).ends_with(".pdf")) {
            bytes = WithoutCreationDate(bytes);
        }
        files[extension] = bytes;
    }
    return files;
}

struct RunCase {
    const char* set;
    const char* protocol;
    bool log;
    // For custom: a change at minute 30 to a bolus of 0.2 mg/kg and 0.3 mg/kg/h, answered in
    // the dialogue and given to the batch as a schedule file.
    bool changed = false;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) {
    return out << c.set << "-" << c.protocol << (c.log ? "-log" : "")
               << (c.changed ? "-changed" : "");
}

// The run started from the main screen, its questions answered as given.
class BatchAgainstWindows : public ShellTest, public ::testing::WithParamInterface<RunCase> {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartAgreed();
        SetResultDisplay(Form2);  // as in the program, not through the fixture's probe
    }

    void RunInTheWindows(const RunCase& c) {
        const std::string set = c.set;
        if (set == "alternate") {
            Screen1Form->alternateClick();
        } else if (set == "marathe") {
            Screen1Form->StanpumpClick();
        } else {
            Screen1Form->DefaultClick();
        }
        if (c.log) {
            Screen1Form->logONClick();
        }
        const std::string protocol = c.protocol;
        using Click = void (TScreen1Form::*)();
        const std::map<std::string, Click> buttons{
            {"single", &TScreen1Form::singleClick},     {"two", &TScreen1Form::twoClick},
            {"multiple", &TScreen1Form::multiClick},    {"bolus0.2", &TScreen1Form::Inf_1Click},
            {"bolus0.3", &TScreen1Form::inf_2Click},    {"bolus0.4", &TScreen1Form::inf_3Click},
            {"bolus0.5", &TScreen1Form::inf_4Click},    {"bolus0.6", &TScreen1Form::inf_5Click},
            {"custom", &TScreen1Form::inf_buttonClick}, {"constant", &TScreen1Form::constclick}};
        if (protocol == "custom") {
            script.ExpectInput("Initial Bolus dose", "Enter bolus dose (mg/kg), 0..0.6 :", "0.6",
                               "0.6");
            script.ExpectInput("Initial Infusion rate",
                               "Enter infusion rate (mg/kg.hour) 0..1.0 :", "0.6", "0.6");
            if (c.changed) {
                script.ExpectConfirm("Modify Protocol?", true);
                script.ExpectInput("Time to effect change", "Enter time ( min, 0..120 )", "0",
                                   "30");
                script.ExpectInput("Bolus dose at 30 min.",
                                   "Enter bolus dose (mg/kg), 0..0.6 :", "0", "0.2");
                script.ExpectInput("Infusion rate at 30 min.",
                                   "Enter infusion rate (mg/kg.hour) 0..1.0 :", "0", "0.3");
            }
            script.ExpectConfirm("Modify Protocol?", false);
        } else if (protocol == "constant") {
            script.ExpectInput("Constant Concentration",
                               "Enter target concentration [ 1..5 ] :", "1.5", "1.5");
        }
        (Screen1Form->*buttons.at(protocol))();
        ASSERT_NE(Form2->CurrentRun(), nullptr);
    }

    // The Display window's files of the run on view, through its menus and dialogs.
    void SaveFromTheWindows(const fs::path& stem) {
        const std::string s = stem.string();
        script.ExpectSaveDialog({"PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*",
                                 "Save graphic file", "*.PCX"},
                                {true, s + ".bmp"});
        script.ExpectSaveDialog(
            {"Text files (*.txt)|*.txt|All files|*.*", "Save ASCII text data file", "*"},
            {true, s + ".txt"});
        script.ExpectSaveDialog(
            {"dBase3 files (*.dbf)|*.dbf|All files|*.*", "Save dBase3 data file", "*.DBF"},
            {true, s + ".dbf"});
        Form2->SaveAs1Click();
        const std::string proposed = ExportStem(plotOnView);
        script.ExpectSaveDialog(
            {"CSV files (*.csv)|*.csv|All files|*.*", "Export CSV", proposed + ".csv"},
            {true, s + ".csv"});
        Form2->ExportCsv1Click();
        script.ExpectSaveDialog({"PDF files (*.pdf)|*.pdf|All files|*.*", "Export handout (PDF)",
                                 proposed + "-handout.pdf"},
                                {true, s + ".pdf"});
        Form2->ExportHandout1Click();
        script.ExpectSaveDialog(
            {"PDF files (*.pdf)|*.pdf|All files|*.*", "Export PDF", proposed + "-plot.pdf"},
            {true, s + ".plot.pdf"});
        Form2->ExportPdf1Click();
        // The endpoints window's Copy.
        TEndpointsWindow endpoints;
        endpoints.SetRuns({{"current", *Form2->CurrentRun()}});
        std::ofstream(s + ".tsv", std::ios::binary) << endpoints.Text();
    }

    // The batch's arguments that write every file of the run under the stem.
    std::vector<std::string> BatchArguments(const RunCase& c, const fs::path& stem) {
        const std::string b = stem.string();
        std::vector<std::string> arguments{"--batch",       "--set",       c.set,      "--protocol",
                                           c.protocol,      "--bmp",       b + ".bmp", "--ascii",
                                           b + ".txt",      "--dbf",       b + ".dbf", "--csv",
                                           b + ".csv",      "--pdf",       b + ".pdf", "--plot-pdf",
                                           b + ".plot.pdf", "--endpoints", b + ".tsv"};
        if (c.log) {
            arguments.push_back("--log");
        }
        if (c.changed) {
            arguments.push_back("--schedule");
            arguments.push_back(
                WriteFile("schedule.csv", ScheduleCsv({{0, 0.6, 0.6}, {30, 0.2, 0.3}})));
        }
        return arguments;
    }
};

TEST_P(BatchAgainstWindows, WritesTheWindowsFilesOfTheSameRun) {
    const RunCase c = GetParam();
    const fs::path window = TempDir() / "window";
    RunInTheWindows(c);
    SaveFromTheWindows(window);
    ASSERT_TRUE(script.Done()) << script.Pending();

    const fs::path batch = TempDir() / "batch";
    const std::vector<std::string> arguments = BatchArguments(c, batch);
    const CommandLine line = ParseCommandLine(arguments);
    ASSERT_TRUE(line.ok()) << line.error;
    std::ostringstream out;
    std::ostringstream err;
    BatchPlatform batchPlatform(err);
    EXPECT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
    EXPECT_FALSE(batchPlatform.Asked());
    EXPECT_EQ(err.str(), ClinicalWarningText());
    EXPECT_EQ(out.str(), "");

    const RunFiles windowFiles = ReadRunFiles(window);
    const RunFiles batchFiles = ReadRunFiles(batch);
    for (const char* extension : kExtensions) {
        EXPECT_FALSE(windowFiles.at(extension).empty()) << extension;
        EXPECT_TRUE(windowFiles.at(extension) == batchFiles.at(extension)) << c << extension;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchAgainstWindows,
    ::testing::Values(RunCase{"default", "single", false}, RunCase{"alternate", "two", true},
                      RunCase{"marathe", "multiple", false}, RunCase{"marathe", "bolus0.4", true},
                      RunCase{"default", "bolus0.6", false}, RunCase{"alternate", "custom", false},
                      RunCase{"marathe", "custom", true, true},
                      RunCase{"marathe", "constant", false}),
    [](const ::testing::TestParamInfo<RunCase>& paramInfo) {
        std::string name = std::string(paramInfo.param.set) + "_" + paramInfo.param.protocol +
                           (paramInfo.param.log ? "_log" : "") +
                           (paramInfo.param.changed ? "_changed" : "");
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The regular files under a folder, by their paths in it ("default/single.csv"), sorted.
std::vector<std::string> FilesUnder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().lexically_relative(folder).string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The runs of --all in order, "<set>-<protocol>": every protocol but custom on each set.
std::vector<std::pair<std::string, std::string>> AllRuns() {
    std::vector<std::pair<std::string, std::string>> runs;
    for (const char* set : {"default", "alternate", "marathe"}) {
        for (uint8_t protocol = kSingleDose; protocol <= kTargetBlock; ++protocol) {
            if (protocol != kCustomProtocol) {
                runs.emplace_back(set, ProtocolWord(protocol));
            }
        }
    }
    return runs;
}

// Every file --all writes, sorted, with "-log" in each name of a --log batch.
std::vector<std::string> AllFiles(bool log) {
    const std::string suffix = log ? "-log" : "";
    std::vector<std::string> names{"endpoints" + suffix + ".tsv", "index" + suffix + ".html"};
    for (const auto& [set, protocol] : AllRuns()) {
        std::string stem = set;
        stem.append("/").append(protocol).append(suffix);
        for (const char* extension : {".bmp", ".txt", ".dbf", ".csv", ".pdf", ".png"}) {
            names.push_back(stem + extension);
        }
        if (set == "default") {
            names.push_back("compare-" + protocol);
            names.back().append(suffix).append(".pdf");
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> Tree(const fs::path& folder);

class BatchInProcess : public ShellTest {};

TEST_F(BatchInProcess, ShowsNoWindowAndLeavesThePlatformAsItWas) {
    const CommandLine line = ParseCommandLine(
        {"--batch", "--protocol", "custom", "--endpoints", (TempDir() / "e.tsv").string()});
    ASSERT_TRUE(line.ok()) << line.error;
    std::ostringstream out;
    std::ostringstream err;
    BatchPlatform batchPlatform(err);
    Platform* const before = InstalledPlatform();
    EXPECT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
    EXPECT_EQ(InstalledPlatform(), before);
    EXPECT_EQ(InstalledResultDisplay(), Form2);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
    // The run went to the batch's own document: the Display window is left as it was.
    EXPECT_EQ(Form2->CurrentRun(), nullptr);
    // The custom run with the dialogue's defaults: 42 mg at minute 0 with 42 mg/h, no change.
    RunRequest request;
    request.protocol = kCustomProtocol;
    request.schedule = ToProtocolSchedule(DefaultScheduleRows());
    const std::optional<TRun> run = MakeRequestedRun(request);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->protocol, kCustomProtocol);
    EXPECT_EQ(TotalDoseMg(run->dosing), 42 + 42 * 2);
    EXPECT_EQ(ReadFile(TempDir() / "e.tsv"), EndpointsText({{"current", *run}}));
}

// Notes every widget made while it watches: a widget sends itself QEvent::Create as it is
// made, and the application's event filter sees every event first.
class WidgetsMade : public QObject {
  public:
    WidgetsMade() { QCoreApplication::instance()->installEventFilter(this); }
    ~WidgetsMade() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<std::string> names;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Create && object->isWidgetType()) {
            names.push_back(object->metaObject()->className());
        }
        return false;
    }
};

// The batch makes no widget, not even one it would never show: it draws and writes through
// the renderers alone, which need Qt Gui only.
TEST_F(BatchInProcess, MakesNoWidget) {
    {
        const WidgetsMade made;
        const QWidget noted;  // the watch itself sees a widget made
        EXPECT_EQ(made.names, std::vector<std::string>{"QWidget"});
    }
    const std::string b = (TempDir() / "run").string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--batch", "--protocol", "constant", "--bmp", b + ".bmp",
                                   "--ascii", b + ".txt", "--dbf", b + ".dbf", "--csv", b + ".csv",
                                   "--pdf", b + ".pdf", "--plot-pdf", b + ".plot.pdf",
                                   "--endpoints", b + ".tsv"},
          std::vector<std::string>{"--batch", "--all", (TempDir() / "all").string()}}) {
        const CommandLine line = ParseCommandLine(arguments);
        ASSERT_TRUE(line.ok()) << line.error;
        std::ostringstream out;
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        const WidgetsMade made;
        EXPECT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
        EXPECT_EQ(made.names, std::vector<std::string>{}) << arguments[1];
    }
}

// A step that would ask anything gets no answer: the question is refused on the error stream
// and the batch fails, instead of waiting for a user.
TEST_F(BatchInProcess, AQuestionIsRefusedAndFailsTheBatch) {
    const struct {
        const char* what;
        std::function<void()> ask;
        const char* says;
    } cases[] = {
        {"open dialog", [] { LoadDataSet(kCustom); }, "Open INI file"},
        {"confirmation", [] { EXPECT_FALSE(platform().Confirm("Replace it?")); }, "Replace it?"},
        {"input box", [] { EXPECT_EQ(platform().InputBox("Target", "Enter it", "1.5"), "1.5"); },
         "Target: Enter it"},
        {"save dialog",
         [] {
             EXPECT_FALSE(platform().SaveFileDialog({"", "Save graphic file", "*"}).ok);
         },
         "Save graphic file"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        Platform* const before = InstalledPlatform();
        SetPlatform(&batchPlatform);
        c.ask();
        SetPlatform(before);
        EXPECT_TRUE(batchPlatform.Asked()) << c.what;
        EXPECT_TRUE(batchPlatform.Failed()) << c.what;
        EXPECT_EQ(
            err.str().rfind(std::string("tenavex: no question is asked in a batch: ") + c.says, 0),
            0u)
            << err.str();
    }
}

// A file that fails after the run leaves standard output empty, and the old file as it was.
TEST_F(BatchInProcess, AFailedFileLeavesStandardOutputEmpty) {
    const std::string picture = WriteFile("plot.bmp", "the old picture");
    const CommandLine line =
        ParseCommandLine({"--batch", "--protocol", "single", "--csv", "-", "--bmp", picture});
    ASSERT_TRUE(line.ok()) << line.error;
    std::ostringstream out;
    std::ostringstream err;
    BatchPlatform batchPlatform(err);
    int status = 0;
    {
        const FullDisk full(4096);  // the 720 054 bytes of the picture do not fit
        status = RunBatch(line.batch, batchPlatform, out, err);
    }
    EXPECT_EQ(status, kExitFailure);
    EXPECT_NE(err.str().find("tenavex: Cannot write " + picture), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadFile(picture), "the old picture");
}

// An --all that fails on its way leaves no file, nor the folder it made.
TEST_F(BatchInProcess, AFailedAllLeavesNothingBehind) {
    const fs::path kept = TempDir() / "kept";
    fs::create_directory(kept);
    std::ofstream(kept / "default-single.csv") << "the old file";
    for (const fs::path& folder : {TempDir() / "made", kept}) {
        const CommandLine line = ParseCommandLine({"--batch", "--all", folder.string()});
        ASSERT_TRUE(line.ok()) << line.error;
        std::ostringstream out;
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        int status = 0;
        {
            const FullDisk full(4096);  // the first picture does not fit
            status = RunBatch(line.batch, batchPlatform, out, err);
        }
        EXPECT_EQ(status, kExitFailure);
        // The file is named as in the folder, not in the hidden staging.
        EXPECT_EQ(err.str().find("tenavex: Cannot write " + folder.string() +
                                 "/default/single.bmp: 4096 of 720054 bytes written"),
                  ClinicalWarningText().size())
            << err.str();
    }
    EXPECT_FALSE(fs::exists(TempDir() / "made"));
    EXPECT_EQ(FilesIn(kept), std::vector<std::string>{"default-single.csv"});
    EXPECT_EQ(ReadFile(kept / "default-single.csv"), "the old file");
}

// The built program, started as from a shell without any display.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

fs::path Program() {
    return fs::path(BuildCacheEntry("Tenavex_BINARY_DIR")) / "src" / "app" / "tenavex";
}

Finished RunProgram(const std::vector<std::string>& arguments, const fs::path& folder,
                    bool offscreen = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    if (offscreen) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    QStringList list;
    for (const std::string& a : arguments) {
        list << QString::fromStdString(a);
    }
    process.start(QString::fromStdString(Program().string()), list);
    Finished finished;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        finished.err = "did not finish";
        return finished;
    }
    finished.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    finished.out = process.readAllStandardOutput().toStdString();
    finished.err = process.readAllStandardError().toStdString();
    return finished;
}

// The program's batch, on Qt Gui alone, writes what the windows write, as the batch inside
// them does.
TEST_P(BatchAgainstWindows, TheProgramWritesTheWindowsFilesOfTheSameRun) {
    const RunCase c = GetParam();
    const fs::path window = TempDir() / "window";
    RunInTheWindows(c);
    SaveFromTheWindows(window);
    ASSERT_TRUE(script.Done()) << script.Pending();

    const fs::path batch = TempDir() / "program";
    const Finished finished = RunProgram(BatchArguments(c, batch), TempDir());
    ASSERT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.err, ClinicalWarningText());
    const RunFiles windowFiles = ReadRunFiles(window);
    const RunFiles batchFiles = ReadRunFiles(batch);
    for (const char* extension : kExtensions) {
        EXPECT_FALSE(windowFiles.at(extension).empty()) << extension;
        EXPECT_TRUE(windowFiles.at(extension) == batchFiles.at(extension)) << c << extension;
    }
}

class CommandLineProgram : public ProgramStateTest {};

TEST_F(CommandLineProgram, HelpAndVersionPrintWithoutAnyDisplay) {
    ASSERT_TRUE(fs::exists(Program())) << Program();
    const Finished help = RunProgram({"--help"}, TempDir());
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out, HelpText());
    EXPECT_EQ(help.err, "");
    const Finished version = RunProgram({"--version"}, TempDir());
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("tenavex ") + kVersion + "\n");
    EXPECT_EQ(version.err, "");
}

// Usage errors end with status 2 and the usage on standard error before anything is run
// (no warning) or written.
TEST_F(CommandLineProgram, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases{
        {"--batch", "--protocol", "constant", "--target", "6", "--csv", "a.csv"},
        {"--batch", "--protocol", "single", "--csv", "-", "--bmp", "-"},
        {"--batch", "--protocol", "single"},
        {"--batch", "--protocol", "sngle", "--csv", "a.csv"},
        {"--set", "marathe", "--protocol", "single", "--csv", "a.csv"},
    };
    for (const auto& arguments : cases) {
        const fs::path folder = TempDir() / std::to_string(&arguments - cases.data());
        fs::create_directory(folder);
        const Finished finished = RunProgram(arguments, folder);
        EXPECT_EQ(finished.status, 2) << arguments[3] << finished.err;
        EXPECT_NE(finished.err.find(UsageText()), std::string::npos) << finished.err;
        EXPECT_EQ(finished.err.find("WARNING:"), std::string::npos);
        EXPECT_EQ(finished.out, "");
        EXPECT_TRUE(FilesIn(folder).empty());
    }
    // Arguments that are neither the program's nor Qt's, before any window is made (one alone
    // would be a lesson to open).
    const Finished stray = RunProgram({"stray", "more"}, TempDir(), true);
    EXPECT_EQ(stray.status, 2) << stray.err;
    EXPECT_NE(stray.err.find("unexpected argument 'stray'"), std::string::npos) << stray.err;
}

// Unreadable and invalid input, and a run or output that fails, end with status 1 and the
// program's message after the warning, and nothing is written.
TEST_F(CommandLineProgram, FailuresExitWithOneAndWriteNothing) {
    const fs::path folder = TempDir();
    std::ofstream(folder / "bad.ini") << "[constants]\nv1=2.8\nk10=fast\n";
    std::ofstream(folder / "nosection.ini") << "v1=2.8\n";
    std::ofstream(folder / "zero.ini") << "[constants]\nv1=0\n";
    std::ofstream(folder / "overflow.ini") << "[constants]\nk10=-1000\n";
    fs::create_directory(folder / "unreadable.ini");
    ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);  // no writer: never opened
    std::ofstream(folder / "large.ini") << "[constants]\n" << std::string(64 * 1024, ';') << "\n";
    std::ofstream(folder / "bad.csv") << kScheduleHeader << "\r\n0,0.7,0.6\r\n";
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--set", "missing.ini"}, "tenavex: missing.ini not found\n"},
        {{"--set", "unreadable.ini"},
         "tenavex: Error reading unreadable.ini: it is a folder, not a file\n"},
        {{"--set", "fifo.ini"},
         "tenavex: Error reading fifo.ini: it is a FIFO (a named pipe), not a file\n"},
        {{"--set", "large.ini"},
         "tenavex: Error reading large.ini: the file is too large (over 64 KiB)\n"},
        {{"--set", "bad.ini"}, "tenavex: Error reading bad.ini: the value of k10 is not a number"},
        {{"--set", "nosection.ini"}, "it has no [constants] section"},
        {{"--set", "zero.ini"}, "tenavex: v1 must be greater than 0 (it is 0)."},
        {{"--set", "overflow.ini"}, "grow beyond any number"},
        {{"--protocol", "custom", "--schedule", "missing.csv"}, "tenavex: Cannot read missing.csv"},
        {{"--protocol", "custom", "--schedule", "bad.csv"},
         "tenavex: bad.csv is not a schedule file: line 2"},
        {{"--bmp", "nofolder/a.bmp"}, "Cannot write nofolder/a.bmp: there is no folder nofolder"},
        {{"--bmp", "."}, "Cannot write .: it is a folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--batch", "--csv", "out.csv"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        if (std::find(arguments.begin(), arguments.end(), "--protocol") == arguments.end()) {
            arguments.insert(arguments.end(), {"--protocol", "single"});
        }
        const Finished finished = RunProgram(arguments, folder);
        EXPECT_EQ(finished.status, 1) << c.says << "\n" << finished.err;
        EXPECT_EQ(finished.err.find(ClinicalWarningText()), 0u) << finished.err;
        EXPECT_NE(finished.err.find(c.says), std::string::npos) << finished.err;
        EXPECT_EQ(finished.out, "");
        EXPECT_FALSE(fs::exists(folder / "out.csv")) << c.says;
    }
}

TEST_F(CommandLineProgram, StandardOutputTakesTheBytesOfTheFile) {
    const fs::path folder = TempDir();
    const Finished finished = RunProgram({"--batch", "--set", "marathe", "--protocol", "bolus0.3",
                                          "--pdf", "-", "--csv", "run.csv", "--dbf", "run.dbf"},
                                         folder);
    EXPECT_EQ(finished.status, 0) << finished.err;
    // The warning once, and nothing else.
    EXPECT_EQ(finished.err, ClinicalWarningText());
    EXPECT_EQ(finished.out.rfind("%PDF-", 0), 0u);
    const Finished csv =
        RunProgram({"--batch", "--set", "marathe", "--protocol", "bolus0.3", "--csv", "-"}, folder);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, ReadFile(folder / "run.csv"));
    const Finished dbf =
        RunProgram({"--batch", "--set", "marathe", "--protocol", "bolus0.3", "--dbf", "-"}, folder);
    EXPECT_EQ(WithoutDbfDate(dbf.out), WithoutDbfDate(ReadFile(folder / "run.dbf")));
}

// The embedded fonts of a PDF follow one of Qt's hashes: every process orders them alike, so
// that the windows' files and the batch's are the same.
TEST_F(CommandLineProgram, EveryProcessWritesTheSamePdfFiles) {
    const fs::path folder = TempDir();
    std::vector<std::string> handouts;
    std::vector<std::string> plots;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        const Finished finished =
            RunProgram({"--batch", "--set", "marathe", "--protocol", "constant", "--pdf",
                        n + ".pdf", "--plot-pdf", n + ".plot.pdf"},
                       folder);
        ASSERT_EQ(finished.status, 0) << finished.err;
        handouts.push_back(WithoutCreationDate(ReadFile(folder / (n + ".pdf"))));
        plots.push_back(WithoutCreationDate(ReadFile(folder / (n + ".plot.pdf"))));
    }
    for (std::size_t i = 1; i < handouts.size(); ++i) {
        EXPECT_TRUE(handouts[i] == handouts[0]) << i;
        EXPECT_TRUE(plots[i] == plots[0]) << i;
    }
}

// A reader of comma-separated text: quoted fields, lines ended by CR LF.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    std::vector<std::vector<std::string>> lines(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                lines.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                lines.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            lines.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.emplace_back(1);
            ++i;
        } else {
            lines.back().back() += c;
        }
    }
    if (lines.back() == std::vector<std::string>(1)) {
        lines.pop_back();
    }
    return lines;
}

TEST_F(CommandLineProgram, AllWritesEveryRunsFilesAndTheEndpoints) {
    const fs::path folder = TempDir();
    const Finished finished = RunProgram({"--batch", "--all", "handouts/"}, folder);
    ASSERT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.err, ClinicalWarningText());

    EXPECT_EQ(FilesUnder(folder / "handouts"), AllFiles(false));
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"handouts"});  // nothing left beside

    // The header once, then a row per run in order, each the endpoints of that run.
    std::istringstream endpoints(ReadFile(folder / "handouts" / "endpoints.tsv"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(endpoints, row);) {
        rows.push_back(row);
    }
    const auto runs = AllRuns();
    ASSERT_EQ(rows.size(), runs.size() + 1);
    EXPECT_EQ(rows[0] + "\n", EndpointsText({}));
    std::size_t maratheConstant = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string label = runs[i].first + "-" + runs[i].second;
        EXPECT_EQ(rows[i + 1].substr(0, rows[i + 1].find('\t')), label);
        if (label == "marathe-constant") {
            maratheConstant = i + 1;
        }
    }
    ASSERT_NE(maratheConstant, 0u);

    // One of them against the same run made here: the CSV read back, the handout's text.
    const Finished one = RunProgram(
        {"--batch", "--set", "marathe", "--protocol", "constant", "--csv", "m.csv", "--pdf",
         "m.pdf", "--endpoints", "m.tsv", "--bmp", "m.bmp", "--ascii", "m.txt", "--dbf", "m.dbf"},
        folder);
    ASSERT_EQ(one.status, 0) << one.err;
    // The runs before it leave nothing in its files.
    const RunFiles alone = ReadRunFiles(folder / "m");
    const RunFiles ofAll = ReadRunFiles(folder / "handouts" / "marathe" / "constant");
    for (const char* extension : {".csv", ".bmp", ".txt", ".dbf", ".pdf"}) {
        EXPECT_FALSE(alone.at(extension).empty()) << extension;
        EXPECT_TRUE(alone.at(extension) == ofAll.at(extension)) << extension;
    }
    EXPECT_EQ(rows[maratheConstant].substr(rows[maratheConstant].find('\t')) + "\n",
              ReadFile(folder / "m.tsv").substr(ReadFile(folder / "m.tsv").find("\ncurrent") + 8));

    const auto csv = ReadCsv(ReadFile(folder / "handouts" / "marathe" / "constant.csv"));
    ASSERT_EQ(csv.size(), 122u);
    EXPECT_EQ(csv[0], (std::vector<std::string>{"minute", "plasma_mg_per_l", "deep_mg_per_l",
                                                "effect_mg_per_l", "response_percent",
                                                "rate_mg_per_kg_h"}));
    for (std::size_t m = 1; m < csv.size(); ++m) {
        ASSERT_EQ(csv[m].size(), 6u) << m;
        EXPECT_EQ(csv[m][0], std::to_string(m - 1));
        double plasma = 0;
        const std::string& field = csv[m][1];
        const auto read = std::from_chars(field.data(), field.data() + field.size(), plasma);
        EXPECT_EQ(read.ptr, field.data() + field.size()) << field;
        // The plasma is held at the 1.5 mg/l target.
        EXPECT_NEAR(plasma, 1.5, 1e-3) << m;
        EXPECT_FALSE(csv[m][3].empty());  // Marathe models the effect site
    }

    const std::string text = PdfText(folder / "handouts" / "marathe" / "constant.pdf");
    EXPECT_NE(text.find("Tenavex - Marathe"), std::string::npos) << text;
    EXPECT_NE(text.find("The author cannot take any responsibility for maladministration of "
                        "atracurium."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(kVersion), std::string::npos);
    EXPECT_NE(text.find("1.5"), std::string::npos);
}

// A target block and the doses of a run given to another set: their data files have the rate
// column, the handout and picture their own protocol line.
TEST_F(CommandLineProgram, ATargetBlockAndGivenDosesWriteTheirRatesAndLines) {
    const fs::path folder = TempDir();
    const Finished block = RunProgram({"--batch", "--set", "marathe", "--protocol", "block",
                                       "--response", "12.5", "--ascii", "b.txt", "--pdf", "b.pdf"},
                                      folder);
    ASSERT_EQ(block.status, 0) << block.err;
    const std::string ascii = ReadFile(folder / "b.txt");
    EXPECT_NE(ascii.substr(0, ascii.find('\n')).find("inf rate"), std::string::npos)
        << ascii.substr(0, 80);
    EXPECT_NE(PdfText(folder / "b.pdf").find("Target response 12.5 %, computed infusion."),
              std::string::npos);

    const Finished given = RunProgram({"--batch", "--protocol", "block", "--give-to", "marathe",
                                       "--dbf", "g.dbf", "--pdf", "g.pdf"},
                                      folder);
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_NE(ReadFile(folder / "g.dbf").find("INF_RATE"), std::string::npos);
    const std::string text = PdfText(folder / "g.pdf");
    EXPECT_NE(text.find("Doses of Default ( Hull ): Target response 10 %, computed infusion."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Marathe given Default ( Hull )'s doses"), std::string::npos);

    const Finished custom = RunProgram({"--batch", "--set", "nowhere.ini", "--protocol", "block",
                                        "--response", "10", "--csv", "c.csv"},
                                       folder);
    EXPECT_EQ(custom.status, 2);
    EXPECT_NE(custom.err.find("--response is for a built-in set"), std::string::npos);
}

// A lesson's run on view written as the same run asked for by its options, and its held runs in
// the handout; a lesson that is no lesson fails naming the file.
TEST_F(CommandLineProgram, ABatchWritesTheFilesOfALesson) {
    const fs::path folder = TempDir();
    Lesson lesson;
    RunRequest current;
    current.set = kMarathe;
    current.protocol = kTargetBlock;
    current.response = 12.5;
    lesson.current = LessonRun{current, std::nullopt};
    RunRequest held;
    held.set = kDefaultHull;
    held.protocol = kBolus04Infusion;
    lesson.held.push_back({'B', "Loading dose", {held, std::nullopt}});
    SaveLessonFile((folder / "l.tenavex").string(), lesson);

    const Finished made = RunProgram(
        {"--batch", "--lesson", "l.tenavex", "--csv", "l.csv", "--pdf", "l.pdf"}, folder);
    ASSERT_EQ(made.status, 0) << made.err;
    const Finished same = RunProgram({"--batch", "--set", "marathe", "--protocol", "block",
                                      "--response", "12.5", "--csv", "d.csv"},
                                     folder);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(ReadFile(folder / "l.csv"), ReadFile(folder / "d.csv"));
    const std::string text = PdfText(folder / "l.pdf");
    EXPECT_NE(text.find("Held run B: Loading dose"), std::string::npos) << text;

    WriteFile("bad.tenavex", "[]");
    const Finished bad =
        RunProgram({"--batch", "--lesson", "bad.tenavex", "--csv", "b.csv"}, folder);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Cannot open the lesson bad.tenavex: it is not a Tenavex lesson."),
              std::string::npos)
        << bad.err;
    EXPECT_FALSE(fs::exists(folder / "b.csv"));
}

// The class's material: a folder per set, the linear and the logarithmic batch side by side in
// one folder without either overwriting the other, a slide of every run, the three sets on one
// plot for each protocol, and a page that links them all.
TEST_F(CommandLineProgram, AllMakesTheClasssMaterialForBothScales) {
    const fs::path folder = TempDir();
    const Finished linear = RunProgram({"--batch", "--all", "class"}, folder);
    ASSERT_EQ(linear.status, 0) << linear.err;
    const auto linearFiles = Tree(folder / "class");
    const Finished log = RunProgram({"--batch", "--all", "class", "--log"}, folder);
    ASSERT_EQ(log.status, 0) << log.err;
    std::vector<std::string> both = AllFiles(false);
    const std::vector<std::string> logFiles = AllFiles(true);
    both.insert(both.end(), logFiles.begin(), logFiles.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FilesUnder(folder / "class"), both);
    for (const auto& [name, bytes] : linearFiles) {
        if (bytes != "/" && !name.ends_with(".pdf")) {  // the handouts carry their date
            EXPECT_TRUE(ReadFile(folder / "class" / name) == bytes) << name;
        }
    }

    for (const char* name : {"default/single.png", "marathe/block-log.png"}) {
        const QImage slide(QString::fromStdString((folder / "class" / name).string()), "PNG");
        EXPECT_EQ(slide.size(), QSize(1800, 1200)) << name;
    }
    EXPECT_NE(ReadFile(folder / "class" / "default" / "single.csv"),
              ReadFile(folder / "class" / "marathe" / "single.csv"));
    // The Default run on view, the Alternate and Marathe runs held beside it.
    const std::string compared = PdfText(folder / "class" / "compare-bolus0.4.pdf");
    for (const char* set : {"Default ( Hull )", "Alternate ( Hull )", "Marathe"}) {
        EXPECT_NE(compared.find(set), std::string::npos) << set << compared;
    }
    EXPECT_NE(compared.find("Dose 0.4mg/kg, infusion 0.6mg/kg.hour."), std::string::npos);

    const std::string page = ReadFile(folder / "class" / "index.html");
    for (const auto& [set, protocol] : AllRuns()) {
        std::string image = "<img src=\"" + set;
        image.append("/").append(protocol).append(".png\"");
        EXPECT_NE(page.find(image), std::string::npos) << image;
    }
    EXPECT_EQ(page.find("-log."), std::string::npos);
    EXPECT_NE(ReadFile(folder / "class" / "index-log.html").find("default/two-log.pdf"),
              std::string::npos);
}

// The page checked without a browser: it parses as HTML5 without an error, holds no script,
// and every link and image names a file in the folder. The check itself catches a broken
// page.
TEST_F(CommandLineProgram, TheClasssPageParsesAndLinksOnlyItsFiles) {
    const fs::path folder = TempDir();
    const Finished finished = RunProgram({"--batch", "--all", "class", "--log"}, folder);
    ASSERT_EQ(finished.status, 0) << finished.err;
    const fs::path check =
        fs::path(BuildCacheEntry("Tenavex_SOURCE_DIR")) / "tests" / "app" / "index_page_check.py";
    const auto checked = [&](const std::string& page) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("/usr/bin/python3", {QString::fromStdString(check.string()),
                                           QString::fromStdString((folder / "class").string()),
                                           QString::fromStdString(page)});
        process.waitForFinished(60000);
        return std::make_pair(process.exitCode(), process.readAll().toStdString());
    };
    const auto [status, said] = checked("index-log.html");
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "");

    const std::string page = ReadFile(folder / "class" / "index-log.html");
    const struct {
        const char* from;
        const char* to;
        const char* says;
    } broken[] = {
        {"<p>Files: ", "<p><b>Files: ", "does not parse as HTML5"},
        {"href=\"marathe/two-log.dbf\"", "href=\"marathe/two.dbf\"", "marathe/two.dbf"},
        {"src=\"alternate/block-log.png\"", "src=\"alternate/block.png\"",
         "a slide the page does not show: alternate/block-log.png"},
        {"href=\"endpoints-log.tsv\"", "href=\"https://example.org/endpoints-log.tsv\"",
         "not a relative link"},
        {"</body>", "<script>document.title = 1;</script></body>", "a script"},
        {"href=\"#marathe\"", "href=\"#marathe-custom\"", "names no place of the page"},
    };
    for (const auto& c : broken) {
        std::string changed = page;
        const auto at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, std::strlen(c.from), c.to);
        std::ofstream(folder / "class" / "broken-log.html") << changed;
        const auto [brokenStatus, brokenSaid] = checked("broken-log.html");
        EXPECT_EQ(brokenStatus, 1) << c.to;
        EXPECT_NE(brokenSaid.find(c.says), std::string::npos) << brokenSaid;
    }
}

// The page as a browser shows it, without a network: headless chromium takes a picture of it
// (into TENAVEX_SCREENSHOTS when set, to be looked at). Chromium says nothing of a missing
// image, so the check above is the one that fails; this one is passed over where chromium is
// not installed or cannot run.
TEST_F(CommandLineProgram, TheClasssPageInAHeadlessBrowser) {
    const char* chromium = "/usr/bin/chromium";
    if (::access(chromium, X_OK) != 0) {
        GTEST_SKIP() << "chromium is not installed";
    }
    const fs::path folder = TempDir();
    const Finished finished = RunProgram({"--batch", "--all", "class"}, folder);
    ASSERT_EQ(finished.status, 0) << finished.err;
    const fs::path shot = folder / "index-chromium.png";
    QStringList arguments{
        "--headless",
        "--disable-gpu",
        "--hide-scrollbars",
        "--no-first-run",
        "--user-data-dir=" + QString::fromStdString((folder / "profile").string()),
        "--window-size=1280,2400",
        "--screenshot=" + QString::fromStdString(shot.string()),
        "file://" + QString::fromStdString((folder / "class" / "index.html").string())};
    if (::geteuid() == 0) {
        arguments.prepend("--no-sandbox");
    }
    QProcess process;
    process.start(chromium, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0 || !fs::exists(shot)) {
        process.kill();
        process.waitForFinished();
        GTEST_SKIP() << "chromium cannot run here: "
                     << process.readAllStandardError().toStdString();
    }
    const QImage picture(QString::fromStdString(shot.string()), "PNG");
    ASSERT_EQ(picture.size(), QSize(1280, 2400));
    // The first slide is drawn: the page is not blank where it stands.
    std::set<QRgb> colours;
    for (int y = 600; y < 1000; y += 4) {
        for (int x = 30; x < 640; x += 4) {
            colours.insert(picture.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 4u);
    if (const char* shots = std::getenv("TENAVEX_SCREENSHOTS"); shots != nullptr) {
        fs::create_directories(shots);
        fs::copy_file(shot, fs::path(shots) / "index-chromium.png",
                      fs::copy_options::overwrite_existing);
    }
}

TEST_F(CommandLineProgram, AFailedAllWritesNothing) {
    const fs::path folder = TempDir();
    std::ofstream(folder / "taken") << "a file";
    const Finished finished = RunProgram({"--batch", "--all", "taken"}, folder);
    EXPECT_EQ(finished.status, 1) << finished.err;
    EXPECT_NE(finished.err.find("Cannot write into taken: it is not a folder"), std::string::npos)
        << finished.err;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"taken"});
    const Finished deeper = RunProgram({"--batch", "--all", "missing/handouts"}, folder);
    EXPECT_EQ(deeper.status, 1) << deeper.err;
    EXPECT_NE(deeper.err.find("Cannot make the folder missing/handouts: No such file or directory"),
              std::string::npos)
        << deeper.err;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"taken"});
}

}  // namespace

namespace {

// The built program started with its arguments and working folder as bytes (which QProcess
// would take as text), without any display.
struct Spawned {
    int status = -1;  // the exit status, -1 when ended by a signal
    int signal = 0;   // the signal that ended it
    std::string out;
    std::string err;
};

struct SpawnOptions {
    bool closeStandardFiles = false;       // started with 0, 1 and 2 closed
    std::string standardOutput;            // a file to open as standard output instead of a capture
    std::vector<std::string> environment;  // NAME=VALUE added
    bool asNobody = false;                 // as the user nobody, through setpriv
    // Called once the program runs, with its process id.
    std::function<void(pid_t)> whileRunning;
};

// A new empty file in /tmp for a capture; its name.
std::string CaptureFile() {
    std::string name = "/tmp/tenavex-capture-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
        ::close(fd);
    }
    return name;
}

Spawned Spawn(const std::vector<std::string>& arguments, const std::string& folder,
              const SpawnOptions& options = {}) {
    std::vector<std::string> command;
    if (options.asNobody) {
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    command.push_back(Program().string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        list.reserve(strings.size() + 1);
        for (std::string& s : strings) {
            list.push_back(s.data());
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(command);
    std::vector<char*> envp = pointers(environment);
    const std::string out = CaptureFile();
    const std::string err = CaptureFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.closeStandardFiles) {
        for (int fd = 0; fd <= 2; ++fd) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
    } else {
        posix_spawn_file_actions_addopen(
            &actions, 1,
            options.standardOutput.empty() ? out.c_str() : options.standardOutput.c_str(),
            O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Spawned spawned;
    if (started != 0) {
        spawned.err = std::strerror(started);
        return spawned;
    }
    if (options.whileRunning) {
        options.whileRunning(child);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        spawned.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        spawned.signal = WTERMSIG(status);
    }
    if (!options.closeStandardFiles) {
        spawned.out = options.standardOutput.empty() ? ReadFile(out) : "";
        spawned.err = ReadFile(err);
    }
    fs::remove(out);
    fs::remove(err);
    return spawned;
}

// Every entry of a folder, hidden ones included, with what each holds (a folder's entries
// after a slash).
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        tree[name] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                     : entry.is_directory() ? "/"
                                            : ReadFile(entry.path());
    }
    return tree;
}

// A folder in /tmp that another user can reach, removed afterwards.
class SharedFolder {
  public:
    SharedFolder() {
        std::string name = "/tmp/tenavex-shared-XXXXXX";
        path_ = ::mkdtemp(name.data()) != nullptr ? name : "";
        ::chmod(path_.c_str(), 0755);
    }
    ~SharedFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

class BatchFiles : public ShellTest {};

// A batch that fails has replaced none of its outputs, whichever of them fails.
TEST_F(BatchFiles, AFailedBatchReplacesNoOutput) {
    const fs::path folder = TempDir();
    std::ofstream(folder / "keep.csv") << "old";
    std::ofstream(folder / "keep.txt") << "old";
    const Finished device = RunProgram(
        {"--batch", "--protocol", "single", "--csv", "keep.csv", "--pdf", "/dev/full"}, folder);
    EXPECT_EQ(device.status, 1) << device.err;
    EXPECT_NE(device.err.find("tenavex: Cannot write /dev/full: "), std::string::npos)
        << device.err;
    EXPECT_EQ(ReadFile(folder / "keep.csv"), "old");

    // The text files fit under the limit, the picture after them does not.
    const CommandLine line = ParseCommandLine(
        {"--batch", "--protocol", "single", "--csv", (folder / "keep.csv").string(), "--ascii",
         (folder / "keep.txt").string(), "--bmp", (folder / "plot.bmp").string()});
    ASSERT_TRUE(line.ok()) << line.error;
    std::ostringstream out;
    std::ostringstream err;
    BatchPlatform batchPlatform(err);
    int status = 0;
    {
        const FullDisk full(64 * 1024);
        status = RunBatch(line.batch, batchPlatform, out, err);
    }
    EXPECT_EQ(status, kExitFailure);
    EXPECT_NE(err.str().find("Cannot write " + (folder / "plot.bmp").string()), std::string::npos)
        << err.str();
    EXPECT_EQ(Tree(folder),
              (std::map<std::string, std::string>{{"keep.csv", "old"}, {"keep.txt", "old"}}));
}

// Into an existing folder, every file --all replaces is saved as any save of the program
// saves: mode kept, a link written through, and a destination that cannot be replaced found
// before any file is.
TEST_F(BatchFiles, AllIntoAnExistingFolderSavesEveryFileSafely) {
    const fs::path folder = TempDir() / "class";
    fs::create_directories(folder / "default");
    std::ofstream(folder / "default" / "single.csv") << "old";
    ::chmod((folder / "default" / "single.csv").c_str(), 0640);
    std::ofstream(TempDir() / "elsewhere.txt") << "old";
    fs::create_symlink("../../elsewhere.txt", folder / "default" / "single.txt");
    const Finished finished = RunProgram({"--batch", "--all", folder.string()}, TempDir());
    ASSERT_EQ(finished.status, 0) << finished.err;
    struct stat info {};
    ASSERT_EQ(::stat((folder / "default" / "single.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_NE(ReadFile(folder / "default" / "single.csv"), "old");
    EXPECT_TRUE(fs::is_symlink(folder / "default" / "single.txt"));
    EXPECT_EQ(ReadFile(TempDir() / "elsewhere.txt"), ReadFile(folder / "default" / "single.txt"));
    EXPECT_NE(ReadFile(TempDir() / "elsewhere.txt"), "old");
    EXPECT_EQ(FilesUnder(folder), AllFiles(false));

    // A folder where the last run's picture goes: nothing is replaced, nothing left beside.
    fs::remove(folder / "marathe" / "constant.bmp");
    const auto before = Tree(folder);
    fs::create_directory(folder / "marathe" / "constant.bmp");
    const Finished blocked = RunProgram({"--batch", "--all", folder.string()}, TempDir());
    EXPECT_EQ(blocked.status, 1) << blocked.err;
    EXPECT_NE(
        blocked.err.find("tenavex: Cannot write " + folder.string() + "/marathe/constant.bmp: "),
        std::string::npos)
        << blocked.err;
    auto after = Tree(folder);
    after.erase("marathe/constant.bmp");
    EXPECT_TRUE(after == before);

    // Into a folder without the sets' subfolders, a failure takes away those it made.
    const fs::path bare = TempDir() / "bare";
    fs::create_directories(bare / "marathe" / "constant.png");
    const Finished refused = RunProgram({"--batch", "--all", bare.string()}, TempDir());
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(FilesIn(bare), std::vector<std::string>{"marathe"});
    EXPECT_EQ(FilesIn(bare / "marathe"), std::vector<std::string>{"constant.png"});
}

// As a user other than root: a write-protected file of the user, and a file of another user
// in a shared sticky folder, are refused before any file is replaced.
TEST_F(BatchFiles, AllRefusesWhatTheUserCannotReplaceBeforeReplacingAnything) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program as two other users";
    }
    const SharedFolder shared;
    const fs::path mine = shared.Path() / "mine";
    fs::create_directories(mine / "default");
    fs::create_directory(mine / "marathe");
    std::ofstream(mine / "default" / "single.csv") << "old";
    std::ofstream(mine / "marathe" / "constant.pdf") << "protected";
    ::chmod((mine / "marathe" / "constant.pdf").c_str(), 0444);
    const fs::path sticky = shared.Path() / "sticky";
    for (const fs::path& opened : {sticky, sticky / "default", sticky / "marathe"}) {
        fs::create_directory(opened);
        ::chmod(opened.c_str(), 01777);
    }
    std::ofstream(sticky / "default" / "single.csv") << "old";
    std::ofstream(sticky / "marathe" / "constant.pdf") << "another user's";
    ::chmod((sticky / "marathe" / "constant.pdf").c_str(), 0666);
    for (const fs::path& file :
         {mine, mine / "default", mine / "marathe", mine / "default" / "single.csv",
          mine / "marathe" / "constant.pdf", sticky / "default" / "single.csv"}) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0) << file;
    }
    ASSERT_EQ(::chown((sticky / "marathe" / "constant.pdf").c_str(), 65533, 65533), 0);
    const struct {
        fs::path folder;
        const char* says;
    } cases[] = {
        {mine, "marathe/constant.pdf: Existing file"},
        {sticky, "marathe/constant.pdf belongs to another user in a shared folder"},
    };
    for (const auto& c : cases) {
        const auto before = Tree(c.folder);
        SpawnOptions asNobody;
        asNobody.asNobody = true;
        asNobody.environment = {"HOME=/tmp"};
        const Spawned spawned =
            Spawn({"--batch", "--all", c.folder.string()}, shared.Path(), asNobody);
        EXPECT_EQ(spawned.status, 1) << spawned.err;
        EXPECT_NE(spawned.err.find(c.says), std::string::npos) << spawned.err;
        EXPECT_TRUE(Tree(c.folder) == before) << c.folder;
    }
}

// Two batches making the same new folder at once both succeed, and the folder is whole.
TEST_F(BatchFiles, TwoAllsMakingTheSameFolderBothSucceed) {
    const fs::path folder = TempDir();
    for (int pair = 0; pair < 3; ++pair) {
        const std::string name = "class" + std::to_string(pair);
        Spawned second;
        SpawnOptions together;
        together.whileRunning = [&](pid_t) {
            second = Spawn({"--batch", "--all", name}, folder.string());
        };
        const Spawned first = Spawn({"--batch", "--all", name}, folder.string(), together);
        EXPECT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(FilesUnder(folder / name), AllFiles(false));
    }
    for (const std::string& name : FilesIn(folder)) {
        EXPECT_EQ(name.rfind("class", 0), 0u) << name;  // no staging left
    }
}

// A batch stopped by SIGINT, SIGTERM or SIGHUP removes what it made and ends by the signal.
TEST_F(BatchFiles, AnInterruptedBatchLeavesNothingBehind) {
    const fs::path kept = TempDir() / "kept";
    fs::create_directory(kept);
    std::ofstream(kept / "default-single.csv") << "old";
    const auto before = Tree(TempDir());
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--batch", "--all", (TempDir() / "made").string()},
              std::vector<std::string>{"--batch", "--all", kept.string()},
              std::vector<std::string>{"--batch", "--protocol", "single", "--csv",
                                       (kept / "default-single.csv").string(), "--pdf",
                                       (TempDir() / "new.pdf").string()}}) {
            const CommandLine line = ParseCommandLine(arguments);
            ASSERT_TRUE(line.ok()) << line.error;
            std::ostringstream out;
            std::ostringstream err;
            BatchPlatform batchPlatform(err);
            int files = 0;
            SetFileMadeHook([&] {
                if (++files == 2) {
                    std::raise(signal);
                }
            });
            const int status = RunBatch(line.batch, batchPlatform, out, err);
            SetFileMadeHook({});
            EXPECT_EQ(status, kExitSignalled + signal) << arguments[2] << err.str();
            EXPECT_TRUE(Tree(TempDir()) == before) << arguments[2] << " " << signal;
        }
    }
    // The program itself ends by the signal, as a shell sees it.
    const fs::path folder = TempDir();
    SpawnOptions interrupt;
    interrupt.whileRunning = [&](pid_t child) {
        // Once the staging folder is there, or the batch has ended.
        for (int i = 0; i < 3000 && FilesIn(folder).size() <= before.size(); ++i) {
            ::usleep(1000);
        }
        ::kill(child, SIGINT);
    };
    const Spawned spawned = Spawn({"--batch", "--all", "made"}, folder.string(), interrupt);
    if (spawned.status == 0) {
        EXPECT_EQ(FilesUnder(folder / "made"), AllFiles(false));  // it had finished by then
    } else {
        EXPECT_EQ(spawned.signal, SIGINT) << spawned.status << spawned.err;
        EXPECT_TRUE(Tree(TempDir()) == before);
    }
}

// Staging folders of a batch killed outright go when a later --all starts, once an hour old.
TEST_F(BatchFiles, AllRemovesStagingFoldersOlderThanAnHour) {
    const fs::path parent = TempDir();
    const fs::path folder = parent / "class";
    fs::create_directories(folder);
    const fs::path stale[] = {parent / ".tenavex-all-AAAAAA", folder / ".tenavex-all-BBBBBB"};
    const fs::path fresh[] = {parent / ".tenavex-all-CCCCCC", parent / ".tenavex-allowed"};
    for (const fs::path& p : stale) {
        fs::create_directory(p);
        std::ofstream(p / "endpoints.tsv") << "left";
        const timespec times[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
        ::utimensat(AT_FDCWD, p.c_str(), times, 0);
    }
    for (const fs::path& p : fresh) {
        fs::create_directory(p);
    }
    const Finished finished = RunProgram({"--batch", "--all", "class"}, parent);
    ASSERT_EQ(finished.status, 0) << finished.err;
    for (const fs::path& p : stale) {
        EXPECT_FALSE(fs::exists(p)) << p;
    }
    for (const fs::path& p : fresh) {
        EXPECT_TRUE(fs::exists(p)) << p;
    }
}

// Names that are not UTF-8 are kept as bytes, in the folder given and in the working folder.
TEST_F(BatchFiles, AllTakesFolderNamesThatAreNotUtf8) {
    const fs::path cafe = TempDir() / "caf\xe9";
    fs::create_directories(cafe / "ex\xff");
    for (const std::string& name : {std::string("ex\xff"), std::string("new\xfe")}) {
        const Spawned spawned = Spawn({"--batch", "--all", name}, cafe.string());
        EXPECT_EQ(spawned.status, 0) << spawned.err;
        EXPECT_EQ(FilesUnder(cafe / name), AllFiles(false));
    }
    // A name that is not UTF-8 is echoed with its bytes escaped.
    const Spawned bad = Spawn({"--batch", "--protocol", "caf\xe9", "--csv", "a"}, cafe.string());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("tenavex: unknown protocol 'caf\\xe9'"), std::string::npos) << bad.err;
}

// What the program is given in place of a usable standard output or error.
TEST_F(BatchFiles, StandardFilesThatFailOrAreClosed) {
    const fs::path folder = TempDir();
    for (const char* option : {"--help", "--version"}) {
        SpawnOptions full;
        full.standardOutput = "/dev/full";
        const Spawned spawned = Spawn({option}, folder.string(), full);
        EXPECT_EQ(spawned.status, 1) << option;
        EXPECT_EQ(spawned.err, "tenavex: Cannot write standard output: No space left on device\n");
    }
    SpawnOptions full;
    full.standardOutput = "/dev/full";
    const Spawned csv =
        Spawn({"--batch", "--protocol", "single", "--csv", "-"}, folder.string(), full);
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.err.find("tenavex: Cannot write standard output: No space left on device\n"),
              std::string::npos)
        << csv.err;

    // Standard output needs no temporary folder.
    SpawnOptions noTemporary;
    noTemporary.environment = {"TMPDIR=/nonexistent"};
    const Spawned piped =
        Spawn({"--batch", "--protocol", "single", "--ascii", "-", "--csv", "run.csv"},
              folder.string(), noTemporary);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("Minutes", 0), 0u) << piped.out.substr(0, 40);

    // With 0, 1 and 2 closed, no file of the batch takes their place.
    SpawnOptions closed;
    closed.closeStandardFiles = true;
    const Spawned quiet =
        Spawn({"--batch", "--protocol", "single", "--csv", "closed.csv"}, folder.string(), closed);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(ReadFile(folder / "closed.csv"), ReadFile(folder / "run.csv"));
    const Spawned help = Spawn({"--help"}, folder.string(), closed);
    EXPECT_EQ(help.status, 1);

    // Any argument not the program's is a usage error without a display, decided before Qt.
    const Spawned bogus = Spawn({"--bogus"}, folder.string());
    EXPECT_EQ(bogus.status, 2) << bogus.signal;
    EXPECT_EQ(bogus.err, "tenavex: unknown option '--bogus'\n" + UsageText());
}

// An output that names an input or another output is a usage error before anything runs.
TEST_F(BatchFiles, AnOutputThatNamesAnInputIsAUsageError) {
    const fs::path folder = TempDir();
    const std::string schedule = ScheduleCsv({{0, 0.6, 0.6}});
    std::ofstream(folder / "s.csv") << schedule;
    std::ofstream(folder / "c.ini") << "[constants]\nv1=2.8\n";
    fs::create_symlink("s.csv", folder / "link.csv");
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--protocol", "custom", "--schedule", "s.csv", "--csv", "s.csv"},
         "--schedule and --csv name the same file 's.csv'"},
        {{"--protocol", "custom", "--schedule", "s.csv", "--pdf", "link.csv"},
         "--schedule 's.csv' and --pdf 'link.csv' name the same file"},
        {{"--protocol", "single", "--set", "c.ini", "--ascii", "./c.ini"},
         "--set 'c.ini' and --ascii './c.ini' name the same file"},
        {{"--protocol", "single", "--csv", "a.csv", "--pdf", "./a.csv"},
         "--csv 'a.csv' and --pdf './a.csv' name the same file"},
    };
    const auto before = Tree(folder);
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--batch"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Finished finished = RunProgram(arguments, folder);
        EXPECT_EQ(finished.status, 2) << c.says;
        EXPECT_EQ(finished.err.rfind(std::string("tenavex: ") + c.says + "\n", 0), 0u)
            << finished.err;
        EXPECT_TRUE(Tree(folder) == before) << c.says;
    }
}

}  // namespace

namespace {

// Whatever is said during a batch fails it, also when every step went on to the end (a
// message in a batch is a fault that no one is there to read), and nothing is put in place.
TEST_F(BatchInProcess, AMessageOnTheWayFailsABatchThatCompletes) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--batch", "--protocol", "single", "--csv",
                                   (TempDir() / "run.csv").string()},
          std::vector<std::string>{"--batch", "--all", (TempDir() / "all").string()}}) {
        const CommandLine line = ParseCommandLine(arguments);
        ASSERT_TRUE(line.ok()) << line.error;
        std::ostringstream out;
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        bool said = false;
        SetFileMadeHook([&] {
            if (!said) {
                said = true;
                platform().ShowMessage("something went wrong on the way");
            }
        });
        const int status = RunBatch(line.batch, batchPlatform, out, err);
        SetFileMadeHook({});
        EXPECT_EQ(status, kExitFailure) << arguments[2];
        EXPECT_NE(err.str().find("tenavex: something went wrong on the way\n"), std::string::npos);
        EXPECT_TRUE(FilesIn(TempDir()).empty()) << arguments[2];
    }
}

// The documents made on several workers are the bytes that one worker makes, file by file
// (the handouts' creation dates aside), and the order of the endpoints' rows stays the runs'.
TEST_F(BatchFiles, AllOnWorkersWritesTheFilesOfASerialAll) {
    std::map<std::string, std::string> trees[2];
    const char* workers[2] = {"1", "8"};
    for (int i = 0; i < 2; ++i) {
        const fs::path folder = TempDir() / workers[i];
        const CommandLine line = ParseCommandLine({"--batch", "--all", folder.string()});
        ASSERT_TRUE(line.ok()) << line.error;
        std::ostringstream out;
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        ::setenv("TENAVEX_BATCH_THREADS", workers[i], 1);
        EXPECT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
        ::unsetenv("TENAVEX_BATCH_THREADS");
        trees[i] = Tree(folder);
        for (auto& [name, bytes] : trees[i]) {
            bytes = std::regex_replace(bytes, std::regex(R"(/CreationDate \(D:\d+Z\))"), "");
        }
    }
    ASSERT_EQ(trees[0].size(), trees[1].size());
    for (const auto& [name, bytes] : trees[0]) {
        EXPECT_TRUE(trees[1][name] == bytes) << name;
    }
}

}  // namespace
