/*
 * Runs AskFileToWrite against scripted dialogs: the test first tells script which save dialog or
 * confirmation to expect and how it is answered, and only then makes the call. The result is the
 * name to write, or nullopt when the user cancels, names nothing or declines to replace a file.
 */
#include "platform/SaveDialog.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

class SaveDialogTest : public ProgramStateTest {
  protected:
    const FileDialogRequest request{"CSV files (*.csv)|*.csv|All files|*.*", "Save CSV",
                                    "table.csv"};
};

TEST_F(SaveDialogTest, CancelOrNoNameWritesNothing) {
    script.ExpectSaveDialog(request, {false, ""});
    EXPECT_EQ(AskFileToWrite(request, "csv"), std::nullopt);
    script.ExpectSaveDialog(request, {true, ""});
    EXPECT_EQ(AskFileToWrite(request, "csv"), std::nullopt);
}

TEST_F(SaveDialogTest, TheExtensionIsAddedOnlyToANameWithout) {
    const std::string folder = TempDir().string();
    struct Case {
        std::string picked;
        std::string written;
    };
    // A name with another extension keeps it, and "CSV" in capitals counts as an extension already
    // there.
    const Case cases[] = {{folder + "/times", folder + "/times.csv"},
                          {folder + "/times.txt", folder + "/times.txt"},
                          {folder + "/times.CSV", folder + "/times.CSV"}};
    for (const Case& c : cases) {
        script.ExpectSaveDialog(request, {true, c.picked});
        EXPECT_EQ(AskFileToWrite(request, "csv"), c.written);
    }
}

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyWhenAgreed) {
    const std::string name = WriteFile("times.csv", "old");
    // Cutting the 4 characters of ".csv" makes the user pick "times". The confirmation still names
    // times.csv, so the extension must be added before looking for an existing file.
    script.ExpectSaveDialog(request, {true, name.substr(0, name.size() - 4)});
    script.ExpectConfirm(name + " already exists.\nDo you want to replace it?", false);
    EXPECT_EQ(AskFileToWrite(request, "csv"), std::nullopt);
    script.ExpectSaveDialog(request, {true, name});
    script.ExpectConfirm(name + " already exists.\nDo you want to replace it?", true);
    EXPECT_EQ(AskFileToWrite(request, "csv"), name);
}

}  // namespace
