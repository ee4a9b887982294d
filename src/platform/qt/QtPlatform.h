// The platform layer on Qt Widgets: message boxes captioned with the application's title, the
// Yes/No confirmation, the input box, the file dialogs, the help viewer, the general error
// report and ending the program.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/Platform.h"

// The caption of every message box and input box.
inline constexpr const char* kApplicationTitle = "Tenavex";

// Turns a filter written "Description|pattern|..." into Qt's name filters, one
// "Description (patterns)" entry per pair. Patterns separated by ';' become separated by
// blanks; a description that already ends in its own patterns in parentheses keeps them
// once. A description without a pattern stands for every file.
QStringList QtNameFilters(const std::string& filter);

class QtPlatform : public Platform {
  public:
    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    std::string InputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) override;
    // The question's own dialog: its prompt over the answer's line, OK, Cancel and Help.
    std::optional<std::string> Ask(const Question& question) override;
    // Both dialogs are Qt's own; they start in the current directory with the initial name
    // filled in and take a name that does not exist. They keep no history beyond the session:
    // nothing of theirs is written to the user's configuration. The save dialog adds no
    // extension and replaces an existing file without asking. A name that holds '*' or '?'
    // (the proposed "*.PCX" too) is a filter: the list shows the files that match it, and OK
    // keeps the dialog open until a name is given.
    FileChoice OpenFileDialog(const FileDialogRequest& request) override;
    FileChoice SaveFileDialog(const FileDialogRequest& request) override;
    void ShowHelp(const std::string& helpFile, const std::string& context) override;
    void ReportError(const std::string& text) override;
    [[noreturn]] void Terminate(int exitCode) override;
};
