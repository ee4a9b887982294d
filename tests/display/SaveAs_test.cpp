/*
 * Runs SaveAsSequence against scripted file dialogs and checks the proposals, the files written
 * and what each failure leads to. A sequence asks for a picture name, then an ASCII name, then a
 * dBase name, and each test queues its expected dialogs and messages in that order before it calls
 * Save. The fixture puts a finished preset run in ResultSeries, from which the data files are
 * made. The picture proposal also depends on plotOnView.SaveName, which carries over from one Save
 * to the next within a test.
 */
#include "display/SaveAs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/AsciiFile.h"
#include "platform/Platform.h"
#include "protocols/BolusInfusion.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPictureFilter =
    "PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*";
constexpr const char* kAsciiFilter = "Text files (*.txt)|*.txt|All files|*.*";
constexpr const char* kDbfFilter = "dBase3 files (*.dbf)|*.dbf|All files|*.*";

// Filter and title are fixed for each kind of file, so a test spells out only the proposal, the
// part that can differ between saves.
FileDialogRequest PictureDialog(const std::string& proposal) {
    return {kPictureFilter, "Save graphic file", proposal};
}
FileDialogRequest AsciiDialog(const std::string& proposal) {
    return {kAsciiFilter, "Save ASCII text data file", proposal};
}
FileDialogRequest DbfDialog(const std::string& proposal) {
    return {kDbfFilter, "Save dBase3 data file", proposal};
}
const FileChoice kCancel{false, ""};
FileChoice Ok(const fs::path& name) {
    return {true, name.string()};
}

class SaveAsTest : public ProgramStateTest {
  protected:
    // The empty SaveName is set after the preset has run; from that state the first picture
    // proposal is "*.PCX".
    void SetUp() override {
        ProgramStateTest::SetUp();
        RunPreset(kSingleDosePreset);
        plotOnView = {kSingleDose, 0, ""};  // as the Display window's Init leaves it
    }
    // The picture writer only records the name it is given, so no picture file appears on disk.
    // GuardHandler turns an exception from the sequence into the error report that ExpectError
    // awaits.
    void Save() {
        GuardHandler(
            [&] { SaveAsSequence([&](const std::string& name) { pictures.push_back(name); }); });
    }
    std::vector<std::string> pictures;
};

TEST_F(SaveAsTest, ProposalsNeverTakeTheChosenNames) {
    const fs::path dir = TempDir();
    script.ExpectSaveDialog(PictureDialog("*.PCX"), Ok(dir / "PLOT.PCX"));
    script.ExpectSaveDialog(AsciiDialog("*"), Ok(dir / "RUN.TXT"));
    script.ExpectSaveDialog(DbfDialog("*.DBF"), Ok(dir / "RUN.DBF"));
    Save();
    EXPECT_EQ(std::vector<std::string>{(dir / "PLOT.PCX").string()}, pictures);
    EXPECT_EQ(121u * 40u + 38u, fs::file_size(dir / "RUN.TXT"));
    // 161 fits a dBase III header: 32 bytes, four field descriptors of 32 and a terminator. With
    // 121 records of 39 bytes and an end mark, the file has 4881 bytes.
    EXPECT_EQ(161u + 121u * 39u + 1u, fs::file_size(dir / "RUN.DBF"));

    // A second Save As of the same plot.
    script.ExpectSaveDialog(PictureDialog("*"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), kCancel);
    script.ExpectSaveDialog(DbfDialog("*.DBF"), kCancel);
    Save();
    EXPECT_EQ("*", plotOnView.SaveName);
}

TEST_F(SaveAsTest, CancellingEveryDialogWritesNothing) {
    ProgramStateSnapshot expected = TakeProgramStateSnapshot();
    // Even a fully cancelled sequence sets SaveName to "*"; everything else in the snapshot must
    // stay as it was.
    expected.plotOnView.SaveName = "*";
    const fs::path dir = TempDir();
    const fs::path cwd = fs::current_path();
    // From inside the empty folder, a file wrongly written under a relative name would show up in
    // the is_empty check.
    fs::current_path(dir);
    script.ExpectSaveDialog(PictureDialog("*.PCX"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), kCancel);
    script.ExpectSaveDialog(DbfDialog("*.DBF"), kCancel);
    Save();
    fs::current_path(cwd);
    EXPECT_TRUE(pictures.empty());
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(expected, TakeProgramStateSnapshot());
}

TEST_F(SaveAsTest, AsciiFileThatCannotBeCreatedLetsTheDbfDialogFollow) {
    // "plain" is a regular file, so no path below it can be created, whatever the user's rights.
    const std::string ascii = WriteFile("plain", "x") + "/RUN.TXT";
    script.ExpectSaveDialog(PictureDialog("*.PCX"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), {true, ascii});
    script.ExpectMessage("Output file " + ascii + " open error.");
    script.ExpectSaveDialog(DbfDialog("*.DBF"), Ok(TempDir() / "RUN.DBF"));
    Save();
    EXPECT_TRUE(fs::exists(TempDir() / "RUN.DBF"));
}

TEST_F(SaveAsTest, DbfFileThatCannotBeCreatedGoesToTheErrorReport) {
    const std::string dbf = WriteFile("plain", "x") + "/RUN.DBF";
    script.ExpectSaveDialog(PictureDialog("*.PCX"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), kCancel);
    script.ExpectSaveDialog(DbfDialog("*.DBF"), {true, dbf});
    script.ExpectError(dbf);
    Save();
    // The next Save As proposes as usual.
    script.ExpectSaveDialog(PictureDialog("*"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), kCancel);
    script.ExpectSaveDialog(DbfDialog("*.DBF"), kCancel);
    Save();
}

TEST_F(SaveAsTest, PictureFailureAbandonsTheDataFiles) {
    script.ExpectSaveDialog(PictureDialog("*.PCX"), Ok(TempDir() / "PLOT.PCX"));
    // No data file dialogs are queued, because the writer's exception must end the sequence before
    // them.
    script.ExpectError("Cannot write PLOT.PCX");
    GuardHandler([&] {
        SaveAsSequence(
            [](const std::string&) { throw PlatformError("Cannot write PLOT.PCX: no room"); });
    });
}

// A write that fails on a full disk keeps the old file byte for byte, leaves no temporary
// file behind, goes to the general error report and ends the sequence.
TEST_F(SaveAsTest, FullDiskKeepsTheOldFiles) {
    const std::string oldText = "old contents\r\n";
    const std::string ascii = WriteFile("RUN.TXT", oldText);
    const std::string dbf = WriteFile("RUN.DBF", oldText);
    script.ExpectSaveDialog(PictureDialog("*.PCX"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), {true, ascii});
    // The text is that of EFBIG, the error for exceeding a file size limit, not ENOSPC.
    const std::string reason = std::string(" bytes written (") + std::strerror(EFBIG) + ").";
    script.ExpectError("Cannot write " + ascii + ": 400 of " +
                       std::to_string(AsciiFileText(*ResultSeries).size()) + reason);
    {
        // The block confines the 400-byte limit to this one Save.
        FullDisk full(400);
        Save();
    }
    script.ExpectSaveDialog(PictureDialog("*"), kCancel);
    script.ExpectSaveDialog(AsciiDialog("*"), kCancel);
    script.ExpectSaveDialog(DbfDialog("*.DBF"), {true, dbf});
    // The limit falls in the seventh record: 161 + 6 * 39 = 395, five bytes short of 400. A count
    // of 4 fits a one-byte deletion flag going out first.
    script.ExpectMessage("Error blockwriting, count = 4");  // only the first short block
    script.ExpectError("Cannot write " + dbf + ": 400 of " + std::to_string(161 + 121 * 39 + 1) +
                       reason);
    {
        FullDisk full(400);
        Save();
    }
    EXPECT_EQ(oldText, ReadFile(ascii));
    EXPECT_EQ(oldText, ReadFile(dbf));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(TempDir())) {
        left.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"RUN.DBF", "RUN.TXT"}), left);
}

TEST_F(SaveAsTest, WithoutAResultOnlyThePictureIsOffered) {
    // Without a series there is nothing to export, so neither data dialog is expected, yet
    // SaveName still becomes "*".
    ResultSeries.reset();
    script.ExpectSaveDialog(PictureDialog("*.PCX"), Ok(TempDir() / "PLOT.PCX"));
    Save();
    EXPECT_EQ(1u, pictures.size());
    EXPECT_EQ("*", plotOnView.SaveName);
}

}  // namespace
