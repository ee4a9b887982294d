// The help viewer: shows the help document shipped with the program at a topic.
#pragma once

#include <string>

// helpFile is the bare name the commands use ("QUORVANE.HLP"); context is the topic's
// context string, or empty for the contents. A missing help document is reported in a
// message.
void ShowHelpDocument(const std::string& helpFile, const std::string& context);
