/*
 * Runs the save dialog, completes the chosen name, and asks about replacing only under that
 * completed name, so the file asked about is the one returned.
 */
#include "platform/SaveDialog.h"

#include <filesystem>
#include <system_error>

std::optional<std::string> AskFileToWrite(const FileDialogRequest& request,
                                          const std::string& extension) {
    const FileChoice choice = platform().SaveFileDialog(request);
    if (!choice.ok || choice.name.empty()) {
        return std::nullopt;
    }
    std::string name = choice.name;
    const std::filesystem::path path(name);
    if (path.has_filename() && !path.has_extension()) {
        name += "." + extension;
    }
    // With an error code, a failed lookup counts as no existing file instead of throwing.
    std::error_code ignored;
    if (std::filesystem::exists(name, ignored) &&
        !platform().Confirm(name + " already exists.\nDo you want to replace it?")) {
        return std::nullopt;
    }
    return name;
}
