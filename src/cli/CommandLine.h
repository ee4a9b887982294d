// The program's command line: --help, --version, and the batch that makes a run's files
// without any window. Reading the arguments needs no Qt, so that --help and --version print
// before any application object exists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The files a batch run writes, in the order the options name them.
enum class BatchOutput { Bmp, Ascii, Dbf, Csv, Pdf, PlotPdf, Endpoints };

// The option of an output ("--bmp" ...).
const char* OutputOption(BatchOutput output);

// The name that stands for standard output.
inline constexpr const char* kStandardOutput = "-";

// The target of a constant-concentration run when none is given, and its range (mg/l).
inline constexpr double kDefaultTarget = 1.5;
inline constexpr double kMinTarget = 1;
inline constexpr double kMaxTarget = 5;
// The target block's response when none is given, and its range (% of control); the range of
// a Custom set's site concentration (mg/l), whose default is 1.
inline constexpr double kDefaultResponse = 10;
inline constexpr double kMinResponse = 1;
inline constexpr double kMaxResponse = 90;
inline constexpr double kMinSiteTarget = 0.1;
inline constexpr double kDefaultSiteTarget = 1;

struct BatchRequest {
    // A built-in parameter set (kDefaultHull, kAlternateHull, kMarathe), or kCustom with the
    // INI file in setFile.
    uint8_t set = 0;
    std::string setFile;
    uint8_t protocol = 0;                // a protocol id, kSingleDose .. kTargetBlock
    std::string scheduleFile;            // custom only; empty for the dialogue's defaults
    double target = kDefaultTarget;      // constant, and block on a Custom set (its site, mg/l)
    double response = kDefaultResponse;  // block on a built-in set (% of control)
    bool log = false;
    // With --give-to: the built-in set the run's doses are given to, whose run's files are
    // written; -1 for none.
    int giveTo = -1;
    std::vector<std::pair<BatchOutput, std::string>> outputs;
    // With --all: the folder of every protocol's files on every built-in set.
    std::string allDir;
    // With --lesson: the lesson whose run on view's files are written, its handout with its
    // held runs.
    std::string lessonFile;
};

struct CommandLine {
    enum class Action { Windows, Help, Version, Batch };
    Action action = Action::Windows;
    BatchRequest batch;
    // The windows with a lesson to open after the warning: the one argument that is no option.
    std::string lessonFile;
    // What is wrong with the arguments; empty when they are usable.
    std::string error;

    bool ok() const { return error.empty(); }
};

// Reads the arguments after the program's name, every one of them before any window system is
// started: without arguments the action is Windows, and an argument that is not one of the
// program's is a usage error (Qt's own options, -platform, -style ..., are not taken).
// --help or --version anywhere, before an error, print and end. Files are compared as the
// system sees them: an output that is an input or another output (by device and inode, or by
// its normalised path when it does not exist yet) is a usage error.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A name or argument as a message shows it: bytes that are not UTF-8, and control
// characters, as \xNN escapes.
std::string Printable(std::string_view text);

// The synopsis printed after a usage error, and the whole text of --help.
std::string UsageText();
std::string HelpText();
// The line --version prints for a version.
std::string VersionText(const std::string& version);
