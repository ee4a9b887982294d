// The services the program takes from its platform: message boxes with the application's
// title, the Yes/No confirmation, the input box whose Cancel returns the default text, the
// open and save file dialogs, the help viewer, the general error report and ending the
// program. The program installs the Qt implementation; tests install a scripted one.
//
// The program tells the user of a problem in one of three ways:
// - Messages of the program's own, in its own words (a file that cannot be read, parameters
//   that cannot be integrated, a wrong answer): ShowMessage where the problem is found; the
//   command then goes on or stops as its own rules say.
// - Failures of the platform (a file that cannot be written, a printer that is missing or
//   refuses the job, memory running out): thrown as PlatformError (or any standard
//   exception) where they happen, never caught on the way, and caught where the event
//   handler started: every button and menu item is connected through ConnectGuarded
//   (platform/qt/GuardedClick.h), which runs the handler in GuardHandler; the general error
//   report shows the failure, the command is abandoned and the program goes on. Handler
//   bodies are plain and catch nothing themselves.
// - Integration errors: ReportIntegrationError (integrate/Integrate.h) shows the error's text
//   and ends the program with exit code 1 through Terminate.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// A failure of a file, printer or other platform operation that no handler reports itself.
// It is thrown where the failure happens and caught where an event handler starts, which
// shows it through the general error report and abandons the command.
class PlatformError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The help file every help command names.
inline constexpr const char* kHelpFile = "QUORVANE.HLP";

// What a file dialog is prepared with. The filter is written "Description|pattern|..." in
// pairs, for example "INI files (*.ini)|*.ini|All files|*.*".
struct FileDialogRequest {
    std::string filter;
    std::string title;
    std::string initialName;
};

// The filters of the program's own CSV files (runs, endpoints, schedules, decrement times) and
// PDF files (the plot and the handout), in every dialog that opens or saves one.
inline constexpr const char* kCsvFilter = "CSV files (*.csv)|*.csv|All files|*.*";
inline constexpr const char* kPdfFilter = "PDF files (*.pdf)|*.pdf|All files|*.*";

// The outcome of a file dialog: whether OK was pressed, and the file name (after Cancel the
// unchanged initial name).
struct FileChoice {
    bool ok = false;
    std::string name;
};

// A question whose answer is checked while it is open: an answer the refusal refuses is
// answered with the refusal's message and the box stays open with the text; Cancel ends it
// without an answer.
struct Question {
    std::string caption;
    std::string prompt;
    std::string defaultText;
    std::string helpContext;  // the help topic of its Help button; no button when empty
    // Why an answer is refused, or nullopt when it is taken.
    std::function<std::optional<std::string>(const std::string&)> refusal;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // A plain modal message box with an OK button, captioned with the application's title.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const std::string& text) = 0;
    // A modal input box: the edited text on OK, the default text on Cancel.
    virtual std::string InputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText) = 0;
    // A modal question (see Question): the answer taken, or nullopt on Cancel.
    virtual std::optional<std::string> Ask(const Question& question) = 0;
    virtual FileChoice OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual FileChoice SaveFileDialog(const FileDialogRequest& request) = 0;
    // The help viewer: the help file by its bare name, at the topic with the given context
    // string, or at its contents when the context is empty.
    virtual void ShowHelp(const std::string& helpFile, const std::string& context) = 0;
    // The application's general error report: shows the failure; the caller abandons the
    // command in progress and the program goes on.
    virtual void ReportError(const std::string& text) = 0;
    // Ends the program at once with the exit code; does not return.
    [[noreturn]] virtual void Terminate(int exitCode) = 0;
};

// The platform in use. SetPlatform installs one (not owned); the program installs the Qt
// implementation at start-up and each test its scripted one.
Platform& platform();
Platform* InstalledPlatform();  // null before one is installed
void SetPlatform(Platform* instance);

// Runs an event handler's body; a PlatformError or other standard exception escaping it goes
// to the general error report.
template <typename Body>
void GuardHandler(Body&& body) {
    try {
        body();
    } catch (const PlatformError& failure) {
        platform().ReportError(failure.what());
    } catch (const std::exception& failure) {
        platform().ReportError(failure.what());
    }
}
