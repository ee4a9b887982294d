// The save dialog as the program's exports use it: the name the user picks, with the export's
// extension added when it has none, and a question before a file of that name is replaced.
#pragma once

#include <optional>
#include <string>

#include "platform/Platform.h"

// Shows the save dialog. Nothing when it is cancelled, when no name is given, or when the
// named file exists and the user answers No to "<name> already exists.\nDo you want to
// replace it?"; otherwise the name to write, with "." + extension appended to a file name
// without an extension.
std::optional<std::string> AskFileToWrite(const FileDialogRequest& request,
                                          const std::string& extension);
