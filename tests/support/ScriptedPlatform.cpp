/*
 * Plays the user's side of each dialog. The Expect functions append steps to script_; the Platform
 * functions pass the texts they were given to Next, which logs them, takes the front step and
 * throws ScriptError unless it matches. The answer comes back in that step. An Expect function and
 * the Platform function that meets it must therefore list their texts in the same order. The
 * object is the installed platform from construction until its destructor puts the previous one
 * back.
 */
#include "support/ScriptedPlatform.h"

#include <cstddef>

namespace {

// Indexed by the value of a Kind without a bounds check, so the names must stay in the order of
// its enumerators. The parameter is an int because Kind is private to ScriptedPlatform.
const char* KindName(int kind) {
    static const char* const names[] = {"message",  "confirm",     "input",
                                        "question", "open dialog", "save dialog",
                                        "help",     "error",       "terminate"};
    return names[kind];
}

// Quotes each text and separates them by commas: the texts a and b give "a", "b". An empty first
// text still adds its two quotes, so the comma before the second is not lost.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& text : texts) {
        all += all.empty() ? "\"" : ", \"";
        all += text + "\"";
    }
    return all;
}

}  // namespace

ScriptedPlatform::ScriptedPlatform() {
    // Keep whatever was installed, so that nested scripts restore it.
    previous_ = InstalledPlatform();
    SetPlatform(this);
}

// Nested scripts must end in the reverse order of their construction, or a pointer to one already
// destroyed is installed again.
ScriptedPlatform::~ScriptedPlatform() {
    SetPlatform(previous_);
}

void ScriptedPlatform::ExpectMessage(std::string text) {
    script_.push_back({Kind::Message, {std::move(text)}, std::nullopt});
}

void ScriptedPlatform::ExpectConfirm(std::string text, bool answerYes) {
    script_.push_back({Kind::Confirm, {std::move(text)}, std::nullopt, answerYes});
}

void ScriptedPlatform::ExpectInput(std::string caption, std::string prompt, std::string defaultText,
                                   std::optional<std::string> answer) {
    script_.push_back({Kind::Input,
                       {std::move(caption), std::move(prompt), std::move(defaultText)},
                       std::move(answer)});
}

void ScriptedPlatform::ExpectQuestion(std::string caption, std::string prompt, std::string text,
                                      std::optional<std::string> answer) {
    script_.push_back({Kind::Question,
                       {std::move(caption), std::move(prompt), std::move(text)},
                       std::move(answer)});
}

// The request is stored as filter, title and initial name, the order in which FileDialog shows
// them.
void ScriptedPlatform::ExpectOpenDialog(FileDialogRequest request, FileChoice answer) {
    script_.push_back(
        {Kind::OpenDialog,
         {std::move(request.filter), std::move(request.title), std::move(request.initialName)},
         std::move(answer.name),
         answer.ok});
}

void ScriptedPlatform::ExpectSaveDialog(FileDialogRequest request, FileChoice answer) {
    script_.push_back(
        {Kind::SaveDialog,
         {std::move(request.filter), std::move(request.title), std::move(request.initialName)},
         std::move(answer.name),
         answer.ok});
}

void ScriptedPlatform::ExpectHelp(std::string helpFile, std::string context) {
    script_.push_back({Kind::Help, {std::move(helpFile), std::move(context)}, std::nullopt});
}

void ScriptedPlatform::ExpectError(std::string textPart) {
    script_.push_back({Kind::Error, {std::move(textPart)}, std::nullopt});
}

// The code is kept as decimal text so that it compares like any other shown text; Terminate
// converts its own the same way.
void ScriptedPlatform::ExpectTerminate(int exitCode) {
    script_.push_back({Kind::Terminate, {std::to_string(exitCode)}, std::nullopt});
}

std::string ScriptedPlatform::Pending() const {
    std::string pending;
    for (const auto& step : script_) {
        pending +=
            std::string(KindName(static_cast<int>(step.kind))) + " " + Joined(step.expected) + "\n";
    }
    return pending;
}

// Consumes one step even when it does not match, so after a ScriptError the script stands at the
// following step.
ScriptedPlatform::Step ScriptedPlatform::Next(Kind kind, const std::vector<std::string>& shown) {
    const std::string what = std::string(KindName(static_cast<int>(kind))) + " " + Joined(shown);
    // Logged before any check, so that the log also holds the dialog that fails the test.
    log_.push_back(what);
    if (script_.empty()) {
        throw ScriptError("unexpected " + what);
    }
    // Copied first, since pop_front destroys the element.
    Step step = script_.front();
    script_.pop_front();
    bool same = step.kind == kind;
    if (same && kind == Kind::Error) {
        // An error needs only to contain the expected part, so an empty part accepts any text.
        // Other kinds must agree in every text and in their number.
        same = shown.at(0).find(step.expected.at(0)) != std::string::npos;
    } else if (same) {
        same = step.expected == shown;
    }
    if (!same) {
        throw ScriptError("expected " + std::string(KindName(static_cast<int>(step.kind))) + " " +
                          Joined(step.expected) + " but got " + what);
    }
    return step;
}

void ScriptedPlatform::ShowMessage(const std::string& text) {
    Next(Kind::Message, {text});
}

bool ScriptedPlatform::Confirm(const std::string& text) {
    return Next(Kind::Confirm, {text}).answerFlag;
}

// Cancel returns the default text, so the caller cannot tell it from accepting the default.
std::string ScriptedPlatform::InputBox(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultText) {
    Step step = Next(Kind::Input, {caption, prompt, defaultText});
    return step.answerText ? *step.answerText : defaultText;
}

// Each refused answer takes a message step and another question step. With default "5" and a
// refused answer "x", the script needs the question showing "5", the refusal, then the question
// showing "x". A script that runs out ends the loop by throwing from Next.
std::optional<std::string> ScriptedPlatform::Ask(const Question& question) {
    std::string text = question.defaultText;
    for (;;) {
        Step step = Next(Kind::Question, {question.caption, question.prompt, text});
        if (!step.answerText) {
            return std::nullopt;
        }
        // A question without a refusal function accepts whatever is answered.
        const std::optional<std::string> refused =
            question.refusal ? question.refusal(*step.answerText) : std::nullopt;
        if (!refused) {
            return step.answerText;
        }
        ShowMessage(*refused);
        text = *step.answerText;
    }
}

FileChoice ScriptedPlatform::FileDialog(Kind kind, const FileDialogRequest& request) {
    Step step = Next(kind, {request.filter, request.title, request.initialName});
    if (!step.answerFlag) {
        return {false, request.initialName};
    }
    return {true, step.answerText.value_or(request.initialName)};
}

FileChoice ScriptedPlatform::OpenFileDialog(const FileDialogRequest& request) {
    return FileDialog(Kind::OpenDialog, request);
}

FileChoice ScriptedPlatform::SaveFileDialog(const FileDialogRequest& request) {
    return FileDialog(Kind::SaveDialog, request);
}

void ScriptedPlatform::ShowHelp(const std::string& helpFile, const std::string& context) {
    Next(Kind::Help, {helpFile, context});
}

void ScriptedPlatform::ReportError(const std::string& text) {
    Next(Kind::Error, {text});
}

// The throw keeps the promise of noreturn and unwinds to the test. A termination that was not
// expected leaves as ScriptError from Next instead.
void ScriptedPlatform::Terminate(int exitCode) {
    Next(Kind::Terminate, {std::to_string(exitCode)});
    throw ProgramExit{exitCode};
}
