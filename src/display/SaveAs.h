// Save As: the picture, the ASCII table and the dBase III file of the plot on view, one
// dialog after the other; Cancel skips only that file.
#pragma once

#include <functional>
#include <string>

// Runs the three dialogs; savePicture writes the plot's picture under the chosen name.
void SaveAsSequence(const std::function<void(const std::string& name)>& savePicture);
