// The help viewer: shows the help document shipped with the program at a topic.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QTextBrowser;

// helpFile is the bare name the commands use ("QUORVANE.HLP"); context is the topic's
// context string, or empty for the contents. A missing help document is reported in a
// message.
void ShowHelpDocument(const std::string& helpFile, const std::string& context);

// The file name of the help document that stands for the help file "QUORVANE.HLP".
inline constexpr const char* kHelpDocumentName = "tenavex-help.html";

// The folders searched for the help document, in order: the installed share/tenavex beside
// the program's bin folder, then help/ next to the program (the build tree's copy).
QStringList HelpSearchPath();
// Replaces the folders searched; an empty list goes back to the standard ones.
void SetHelpSearchPath(const QStringList& folders);
// The help document found on the search path, or an empty text.
QString FindHelpDocument();

// The help window's browser once a topic has been shown, else null.
QTextBrowser* HelpBrowser();
