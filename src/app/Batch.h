// The batch run of the command line: one run, or every protocol on every built-in set, made
// by the same run functions the main screen starts and written by the same writers and
// renderers the Display window's File menu uses, without any window or widget made and without
// any question asked.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"
#include "platform/Platform.h"

// The platform of a batch: a message or an error report goes to the error stream and marks
// the batch failed; every question (a confirmation, an input box, a file dialog, the help)
// is refused, noted on the error stream and marks the batch failed as well.
class BatchPlatform : public Platform {
  public:
    explicit BatchPlatform(std::ostream& err) : err_(err) {}

    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    std::string InputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) override;
    std::optional<std::string> Ask(const Question& question) override;
    FileChoice OpenFileDialog(const FileDialogRequest& request) override;
    FileChoice SaveFileDialog(const FileDialogRequest& request) override;
    void ShowHelp(const std::string& helpFile, const std::string& context) override;
    void ReportError(const std::string& text) override;
    [[noreturn]] void Terminate(int exitCode) override;

    // Whether something failed or a question was refused since the start.
    bool Failed() const { return failed_; }
    // Whether a question was refused.
    bool Asked() const { return asked_; }

  private:
    void Fail(const std::string& text);
    void Refuse(const std::string& what);

    std::ostream& err_;
    bool failed_ = false;
    bool asked_ = false;
};

// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// A batch ended early by a signal returns this plus the signal's number, as a shell shows it.
inline constexpr int kExitSignalled = 128;

// Where the output named "-" goes: takes the bytes, returns the reason when they were not all
// written, empty otherwise.
using StandardOutputSink = std::function<std::string(std::string_view bytes)>;

// Writes bytes whole on the process's standard output; returns the system's reason when it
// cannot, empty otherwise.
std::string WriteToStandardOutput(std::string_view bytes);

// Runs a batch on a Qt Gui application object (no widget is made, so none needs to be
// possible): prints the clinical warning on err, installs the platform for the time of the
// batch (with a document of the render library as the result display, never shown, and no
// wait form), makes the run or runs and writes the outputs once every run has succeeded, an
// output named "-" on out.
// Returns kExitOk, or kExitFailure with the reason on err; nothing is replaced then. SIGINT,
// SIGTERM and SIGHUP during the batch stop it at its next step: what it made goes, and it
// returns kExitSignalled plus the signal's number.
int RunBatch(const BatchRequest& request, BatchPlatform& batchPlatform,
             const StandardOutputSink& out, std::ostream& err);
// The same with standard output on a stream.
int RunBatch(const BatchRequest& request, BatchPlatform& batchPlatform, std::ostream& out,
             std::ostream& err);

// For tests: called after each file a batch makes (staged or written), before the batch goes
// on; an empty function for none.
void SetFileMadeHook(std::function<void()> hook);

// The batch as the program runs it, with the application object made: the batch platform on
// standard error and the outputs on standard output (closed when outputClosed: the program
// started without one). A batch ended by a
// signal ends the program by that signal once what it made is removed.
int RunBatchProgram(const BatchRequest& request, bool outputClosed);
