// Shared helpers of the tests: a fixture that starts every test from the model state of a
// fresh program with a scripted platform, a recording display, and temporary files.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "integrate/Integrate.h"
#include "protocols/Handover.h"
#include "protocols/ProgramState.h"
#include "support/ScriptedPlatform.h"

// Compares two reals within a relative tolerance, printing both to 17 significant digits.
::testing::AssertionResult NearRelative(double expected, double actual, double tolerance);
#define EXPECT_NEAR_REL(expected, actual, tolerance) \
    EXPECT_TRUE(NearRelative((expected), (actual), (tolerance)))

// Prints the model state and which series there are, for a failed comparison of snapshots.
void PrintTo(const ProgramStateSnapshot& snapshot, std::ostream* out);

// Keeps what runs hand over instead of drawing it.
class RecordingDisplay : public ResultDisplay {
  public:
    struct Handed {
        uint8_t protocol;
        std::unique_ptr<TResultTable> table;
    };
    void Init() override { calls.push_back("Init"); }
    void TakeDosing(const RunDosing& dosing) override { dosings.push_back(dosing); }
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override {
        calls.push_back("graph");
        handed.push_back({protocol, std::move(table)});
    }
    void ShowDisplay() override { calls.push_back("Show"); }

    std::vector<std::string> calls;
    std::vector<Handed> handed;
    std::vector<RunDosing> dosings;
};

class RecordingWait : public WaitIndicator {
  public:
    void ShowWaitForm() override { events.push_back("show"); }
    void HideWaitForm() override { events.push_back("hide"); }
    std::vector<std::string> events;
};

// Every test starts from a fresh program: the program-wide state reset (every program-wide
// object, windows made on first use included), parameter set 0 loaded as at start-up, the
// scripted platform and a recording display installed, and the scratch folder of
// XDG_CONFIG_HOME emptied (support/ScratchConfig.h), so that no preferences of one test are
// read in the next. At the end it checks that every expected dialog was shown.
class ProgramStateTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The fresh program of SetUp again, within a test.
    void ResetProgram();

    // A new empty folder for this test's files, removed afterwards.
    std::filesystem::path TempDir();
    // Writes text as a file in TempDir() and returns its path.
    std::string WriteFile(const std::string& name, const std::string& text);

    ScriptedPlatform script;
    RecordingDisplay display;
    RecordingWait wait;

  private:
    std::filesystem::path tempDir_;
};

// A disk that is full once a file grows beyond the given size: the file size limit of the
// process, with the signal it raises ignored so that the write itself comes out short.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit previous_{};
    sighandler_t previousSignal_ = nullptr;
};

// What poppler's tools read in a PDF file: its text (pdftotext, in reading order) and its
// information (pdfinfo: "Title:", "Pages:" ...). Empty when the file cannot be read.
std::string PdfText(const std::filesystem::path& pdf);
std::string PdfInfo(const std::filesystem::path& pdf);

// Reads a whole file as bytes.
std::string ReadFile(const std::filesystem::path& path);

// An entry of the CMake cache of the build that made the running test program ("" when it
// has none), e.g. "Tenavex_SOURCE_DIR".
std::string BuildCacheEntry(const std::string& name);
// The project's version as the project() line of the top CMakeLists.txt of the source tree
// states it ("" when that line is not found).
std::string ProjectVersion();
