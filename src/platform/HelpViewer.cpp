#include "platform/HelpViewer.h"

#include "platform/Platform.h"

// Placeholder until the help document and its window are written.
void ShowHelpDocument(const std::string& helpFile, const std::string&) {
    platform().ShowMessage("Cannot find the help file " + helpFile + ".");
}
