// The one reset and the guard on the window library's program-wide objects: the windows made
// at start-up and on first use, the help viewer, the modal hook, the printer and the batch's
// hook and signal note.
#include "protocols/ProgramState.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Batch.h"
#include "app/ShellFixture.h"
#include "display/ui/EndpointsWindow.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/Modal.h"
#include "platform/qt/Printer.h"
#include "protocols/ui/DecrementWindow.h"
#include "protocols/ui/ScheduleEditor.h"

namespace {

class ProgramStateWindowsTest : public ShellTest {
  protected:
    void TearDown() override {
        ResetProgramState();
        ShellTest::TearDown();
    }

    // A printer of the program's kind that is never asked to print.
    QtPrinter pdf{QString::fromStdString((TempDir() / "unused.pdf").string()), QSize(100, 100)};
};

// What each window-side object can be changed to, through the calls that change it.
const std::vector<std::pair<std::string, std::function<void(QtPrinter&)>>> kWindowSideChanges = {
    {"the modal hook", [](QtPrinter&) { SetModalHook([](QDialog&) { return 0; }); }},
    {"the printer", [](QtPrinter& printer) { SetPrinter(&printer); }},
    {"the help search path", [](QtPrinter&) { SetHelpSearchPath({"/nowhere"}); }},
    {"the batch's file hook", [](QtPrinter&) { SetFileMadeHook([] {}); }},
    {"no platform", [](QtPrinter&) { SetPlatform(nullptr); }},
    {"no start-up windows", [](QtPrinter&) { ResetProgramState(); }},
};

// Each is seen by the snapshot, and the reset puts it back as the program starts.
TEST_F(ProgramStateWindowsTest, TheResetAndTheSnapshotCoverEveryWindowSideObject) {
    for (const auto& [what, change] : kWindowSideChanges) {
        SCOPED_TRACE(what);
        ResetProgram();
        windows = std::make_unique<ProgramWindows>();
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        change(pdf);
        EXPECT_NE(before, TakeProgramStateSnapshot());
        ResetProgramState();
        EXPECT_EQ(ProgramStateSnapshot{}, TakeProgramStateSnapshot());
    }
}

// A test that opens the schedule editor, the decrement times or the endpoints leaves none of
// them, nor the help window, to the next one: the reset deletes them and the next use makes a
// new window in its first state.
TEST_F(ProgramStateWindowsTest, TheResetDeletesTheWindowsMadeOnFirstUse) {
    StartAgreed();
    const std::size_t freshRows = ScheduleEditor().Rows().size();
    ScheduleEditor().AddRowClick();
    ASSERT_NE(freshRows, ScheduleEditor().Rows().size());
    ShowDecrementTimes();
    ShowEndpoints({});
    SetHelpSearchPath({QCoreApplication::applicationDirPath() + "/../src/app/help"});
    ShowHelpDocument(kHelpFile, "");
    ASSERT_NE(HelpWindow(), nullptr);
    const std::vector<QPointer<QObject>> made = {&ScheduleEditor(), DecrementWindow(),
                                                 EndpointsWindow(), HelpWindow()};
    const QPointer<QObject> form2 = Form2;

    ResetProgramState();

    for (const QPointer<QObject>& window : made) {
        EXPECT_TRUE(window.isNull());
    }
    EXPECT_TRUE(form2.isNull());
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(ScheduleEditorIfMade(), nullptr);
    EXPECT_EQ(DecrementWindow(), nullptr);
    EXPECT_EQ(EndpointsWindow(), nullptr);
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_EQ(ScheduleEditor().Rows().size(), freshRows);
}

// Whatever changes within a guarded scope is as it was after it, and a window made on first
// use within it is deleted again; one made before stays.
TEST_F(ProgramStateWindowsTest, TheGuardRestoresTheWindowSideObjects) {
    StartAgreed();
    TScheduleEditor& editor = ScheduleEditor();
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    QPointer<QObject> madeInside;
    {
        const ProgramStateGuard guard;
        for (const auto& [what, change] : kWindowSideChanges) {
            if (what != "no start-up windows") {
                change(pdf);
            }
        }
        ShowDecrementTimes();
        madeInside = DecrementWindow();
        ASSERT_FALSE(madeInside.isNull());
    }
    EXPECT_EQ(before, TakeProgramStateSnapshot());
    EXPECT_TRUE(madeInside.isNull());
    EXPECT_EQ(DecrementWindow(), nullptr);
    EXPECT_EQ(ScheduleEditorIfMade(), &editor);
}

}  // namespace
