// A platform for the fuzzers: answers every dialog without a person. The open dialog picks
// the file the fuzzer wrote; messages are counted; input boxes and confirmations take their
// answers from a list the fuzzer filled, one each, and once it is used up an input box is
// cancelled (its default text) and a confirmation says No, so that every dialogue ends.
// Ending the program would be a finding, so it aborts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

class FuzzPlatform : public Platform {
  public:
    std::string openFile;
    int messages = 0;
    std::vector<std::string> answers;  // input box texts; "y..." says Yes to a confirmation
    std::size_t nextAnswer = 0;

    void ShowMessage(const std::string&) override { ++messages; }
    bool Confirm(const std::string&) override {
        return nextAnswer < answers.size() && answers[nextAnswer++].starts_with('y');
    }
    std::string InputBox(const std::string&, const std::string&,
                         const std::string& defaultText) override {
        return nextAnswer < answers.size() ? answers[nextAnswer++] : defaultText;
    }
    // Each refused answer is a message, and the next answer is tried; none left is Cancel.
    std::optional<std::string> Ask(const Question& question) override {
        while (nextAnswer < answers.size()) {
            const std::string& answer = answers[nextAnswer++];
            if (!question.refusal || !question.refusal(answer)) {
                return answer;
            }
            ++messages;
        }
        return std::nullopt;
    }
    FileChoice OpenFileDialog(const FileDialogRequest&) override { return {true, openFile}; }
    FileChoice SaveFileDialog(const FileDialogRequest& request) override {
        return {false, request.initialName};
    }
    void ShowHelp(const std::string&, const std::string&) override {}
    void ReportError(const std::string&) override { ++messages; }
    [[noreturn]] void Terminate(int exitCode) override;
};
