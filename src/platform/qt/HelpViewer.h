// The help viewer: shows the help document shipped with the program at a topic.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QTextBrowser;
class QWidget;

// helpFile is the bare name the commands use ("QUORVANE.HLP"); context is the topic's
// context string ("about", "print", "save"), or empty for the contents; an unknown context
// also opens the contents. A missing help document is reported in a message.
void ShowHelpDocument(const std::string& helpFile, const std::string& context);

// The document that stands for the help file the commands ask for (kHelpFile).
inline constexpr const char* kHelpDocumentName = "tenavex-help.html";

// The folders searched for the help document of a program in programDir, in order: the
// installed share/tenavex beside the program's bin folder, then help/ next to the program
// (where the build tree keeps its copy).
QStringList HelpSearchPathFor(const QString& programDir);
// The folders searched: those of the running program, unless replaced.
QStringList HelpSearchPath();
// Replaces the folders searched; an empty list goes back to the running program's.
void SetHelpSearchPath(const QStringList& folders);
// The help document found on the search path, or an empty text.
QString FindHelpDocument();

// The help window and its browser once a topic has been shown, else null.
QWidget* HelpWindow();
QTextBrowser* HelpBrowser();
