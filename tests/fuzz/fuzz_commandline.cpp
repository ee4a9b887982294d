// The command line: the input is the arguments, each ended by a NUL byte. What is accepted as
// a batch must be one the batch can run: a protocol, target and response in range (or a lesson
// and nothing of a run's own), an output or a folder, at most one output on standard output,
// and no output that names an input or another output. What a message shows of the arguments
// is valid UTF-8.
#include <sys/stat.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "protocols/ResultSet.h"

namespace {

// Whether text is well-formed UTF-8 without control characters other than tab and newline,
// as the C library's decoder reads it.
bool ShownSafely(const std::string& text) {
    std::mbstate_t state{};
    const char* next = text.data();
    const char* const end = text.data() + text.size();
    while (next < end) {
        wchar_t character = 0;
        const std::size_t length =
            std::mbrtowc(&character, next, static_cast<std::size_t>(end - next), &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) ||
            length == 0) {
            return false;
        }
        if ((character < 0x20 && character != '\t' && character != '\n') || character == 0x7f) {
            return false;
        }
        next += length;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
               !S_ISCHR(first.st_mode);
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool utf8 = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    if (!utf8) {
        std::abort();
    }
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    if (arguments.back().empty()) {
        arguments.pop_back();
    }
    const CommandLine line = ParseCommandLine(arguments);
    if (!line.ok()) {
        if (!ShownSafely(Printable(line.error))) {
            std::abort();
        }
        return 0;
    }
    if (line.action != CommandLine::Action::Batch) {
        return 0;
    }
    const BatchRequest& batch = line.batch;
    if (!batch.allDir.empty()) {
        if (!batch.outputs.empty() || batch.allDir == kStandardOutput) {
            std::abort();
        }
        return 0;
    }
    if (batch.outputs.empty()) {
        std::abort();
    }
    if (!batch.lessonFile.empty()) {
        // A lesson makes its own runs: nothing of a run's own is taken with it.
        if (batch.protocol != 0 || batch.set != 0 || !batch.setFile.empty() ||
            !batch.scheduleFile.empty() || batch.log || batch.giveTo >= 0) {
            std::abort();
        }
    } else {
        const bool block = batch.protocol == kTargetBlock;
        const double low = block ? kMinSiteTarget : kMinTarget;
        if (batch.protocol < kSingleDose || batch.protocol > kTargetBlock ||
            !(batch.target >= low && batch.target <= kMaxTarget) ||
            !(batch.response >= kMinResponse && batch.response <= kMaxResponse) ||
            batch.giveTo == batch.set) {
            std::abort();
        }
    }
    std::vector<std::string> inputs;
    for (const std::string& input : {batch.setFile, batch.scheduleFile, batch.lessonFile}) {
        if (!input.empty()) {
            inputs.push_back(input);
        }
    }
    int onStandardOutput = 0;
    for (std::size_t i = 0; i < batch.outputs.size(); ++i) {
        const std::string& name = batch.outputs[i].second;
        if (name == kStandardOutput) {
            ++onStandardOutput;
            continue;
        }
        for (const std::string& input : inputs) {
            if (SameFile(name, input)) {
                std::abort();
            }
        }
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (batch.outputs[earlier].second != kStandardOutput &&
                SameFile(name, batch.outputs[earlier].second)) {
                std::abort();
            }
        }
    }
    if (onStandardOutput > 1) {
        std::abort();
    }
    return 0;
}
