// A platform for tests: each dialog the code under test opens must have been expected, in
// order, and is answered from the script; everything shown is recorded. A dialog that was
// not expected, or that differs from the expectation, throws ScriptError and so fails the
// test that caused it.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

class ScriptError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Thrown by Terminate, so that a test can see that the program would have ended.
struct ProgramExit {
    int code;
};

class ScriptedPlatform : public Platform {
  public:
    ScriptedPlatform();  // installs itself as the platform
    ~ScriptedPlatform() override;

    void ExpectMessage(std::string text);
    void ExpectConfirm(std::string text, bool answerYes);
    // An answer of std::nullopt presses Cancel.
    void ExpectInput(std::string caption, std::string prompt, std::string defaultText,
                     std::optional<std::string> answer);
    // A question (Platform::Ask) with its caption, prompt and the text its box shows; an
    // answer of std::nullopt presses Cancel. An answer the question refuses shows the refusal
    // as a message, which must be expected next, and the box stays open with that answer as
    // its text, the next question expected.
    void ExpectQuestion(std::string caption, std::string prompt, std::string text,
                        std::optional<std::string> answer);
    // The answer's name is what the user picked; with ok = false the dialog returns the
    // request's initial name, as a cancelled dialog does.
    void ExpectOpenDialog(FileDialogRequest request, FileChoice answer);
    void ExpectSaveDialog(FileDialogRequest request, FileChoice answer);
    void ExpectHelp(std::string helpFile, std::string context);
    // The reported text must contain the given part.
    void ExpectError(std::string textPart);
    void ExpectTerminate(int exitCode);

    // True when every expected dialog has been shown.
    bool Done() const { return script_.empty(); }
    // What is still expected, for a failure message.
    std::string Pending() const;
    // Everything shown, one entry per dialog, e.g. "message: text", "input: caption".
    const std::vector<std::string>& Log() const { return log_; }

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

  private:
    enum class Kind {
        Message,
        Confirm,
        Input,
        Question,
        OpenDialog,
        SaveDialog,
        Help,
        Error,
        Terminate
    };
    struct Step {
        Kind kind;
        std::vector<std::string> expected;  // the texts the dialog must show
        std::optional<std::string> answerText;
        bool answerFlag = false;
    };
    Step Next(Kind kind, const std::vector<std::string>& shown);
    FileChoice FileDialog(Kind kind, const FileDialogRequest& request);

    std::deque<Step> script_;
    std::vector<std::string> log_;
    Platform* previous_ = nullptr;
};
