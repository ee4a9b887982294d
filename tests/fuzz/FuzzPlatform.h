// A platform for the fuzzers: answers every dialog without a person. The open dialog picks
// the file the fuzzer wrote; messages are counted; input boxes accept their default and the
// confirmation says No. Ending the program would be a finding, so it aborts.
#pragma once

#include <string>

#include "platform/Platform.h"

class FuzzPlatform : public Platform {
  public:
    std::string openFile;
    int messages = 0;

    void ShowMessage(const std::string&) override { ++messages; }
    bool Confirm(const std::string&) override { return false; }
    std::string InputBox(const std::string&, const std::string&,
                         const std::string& defaultText) override {
        return defaultText;
    }
    FileChoice OpenFileDialog(const FileDialogRequest&) override { return {true, openFile}; }
    FileChoice SaveFileDialog(const FileDialogRequest& request) override {
        return {false, request.initialName};
    }
    void ShowHelp(const std::string&, const std::string&) override {}
    void ReportError(const std::string&) override { ++messages; }
    [[noreturn]] void Terminate(int exitCode) override;
};
