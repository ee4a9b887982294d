// The View menu's lasting choices in the program: each change written to the preferences file,
// found back at the next start once the warning is closed, and a damaged file giving the
// defaults without a word, then written whole at the next change.
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ShellFixture.h"
#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "platform/Preferences.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/BolusInfusion.h"
#include "support/ScratchConfig.h"

namespace {

namespace fs = std::filesystem;

class PreferencesInTheProgram : public ShellTest {
  protected:
    static fs::path File() { return ScratchConfigFolder() / "tenavex/tenavex.conf"; }

    static QAction& Item(const char* name) {
        auto* action = Form2->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    // The program ended and started again on the same preferences file: a fresh program
    // state with its windows made anew, and the warning agreed to. What the Display window
    // showed while the warning was up is noted.
    void StartAgain() {
        windows.reset();
        ResetProgramState();
        SetPlatform(&script);
        windows = std::make_unique<ProgramWindows>();
        SetModalHook([this](QDialog&) {
            duringWarning = {Item("SafeColours").isChecked(), CurrentZoom(),
                             Form2->ConcentrationAxisChoice(), Item("Doses").isChecked()};
            return int(QDialog::Accepted);
        });
        StartUp();
    }

    // The choices the windows show now.
    static Preferences Shown() {
        return {Item("SafeColours").isChecked(), CurrentZoom(), Form2->ConcentrationAxisChoice(),
                Item("Doses").isChecked()};
    }

    Preferences duringWarning;
};

TEST_F(PreferencesInTheProgram, EachChoiceIsWrittenAndFoundAgainAtTheNextStart) {
    StartAgreed();
    EXPECT_FALSE(fs::exists(File())) << "nothing is written before a change";
    Preferences expected;
    const struct {
        const char* item;
        void (*change)(Preferences&);
    } steps[] = {
        {"SafeColours", [](Preferences& p) { p.safeColours = true; }},
        {"AxisLogarithmic", [](Preferences& p) { p.axis = AxisChoice::Logarithmic; }},
        {"Doses", [](Preferences& p) { p.strip = false; }},
        {"ZoomIn", [](Preferences& p) { p.zoom = p.zoom.In(); }},
        {"ZoomIn", [](Preferences& p) { p.zoom = p.zoom.In(); }},
        {"AxisFitted", [](Preferences& p) { p.axis = AxisChoice::Fitted; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        Item(step.item).trigger();
        step.change(expected);
        EXPECT_EQ(ReadFile(File()), PreferencesText(expected));
    }
    ASSERT_EQ(expected, (Preferences{true, Zoom::OfPercent(150), AxisChoice::Fitted, false}));

    StartAgain();
    EXPECT_EQ(duringWarning, Preferences{}) << "the warning comes first, on the defaults";
    EXPECT_EQ(Shown(), expected);
    EXPECT_TRUE(Item("AxisFitted").isChecked());
    EXPECT_FALSE(Item("AxisAsPrinted").isChecked());
    EXPECT_TRUE(Item("ZoomOut").isEnabled());
    EXPECT_EQ(ReadFile(File()), PreferencesText(expected)) << "reading writes nothing";

    // And back to the defaults, which are kept as well.
    Item("SafeColours").trigger();
    Item("AxisAsPrinted").trigger();
    Item("Doses").trigger();
    Item("ResetZoom").trigger();
    EXPECT_EQ(ReadFile(File()), PreferencesText({}));
    StartAgain();
    EXPECT_EQ(Shown(), Preferences{});
}

TEST_F(PreferencesInTheProgram, ADamagedFileGivesTheDefaultsSilentlyAndIsReplacedAtTheNextChange) {
    const std::string damaged[] = {
        "garbage\n\x01\x02\xff",
        "tenavex-preferences=1\ncolour-blind-lines=yes\nzoom=1000\nconcentration-axis=log\n"
        "doses-and-rates=\n",
        "",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        fs::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
        StartAgain();  // the scripted platform fails the test on any message
        EXPECT_EQ(Shown(), Preferences{});
        EXPECT_EQ(ReadFile(File()), text) << "left as it is until a change";
        Item("ZoomIn").trigger();
        EXPECT_EQ(ReadFile(File()),
                  PreferencesText({false, Zoom::OfPercent(125), AxisChoice::AsPrinted, true}));
        ResetProgram();
    }
}

TEST_F(PreferencesInTheProgram, WindowsThatDidNotStartKeepNoPreferences) {
    // The choices made before start-up (as in a test of the windows alone) are not written.
    Item("SafeColours").trigger();
    SetZoom(Zoom::OfPercent(200));
    EXPECT_FALSE(fs::exists(File()));
}

// The Display window of a new session on kept choices: colour-blind-safe lines, the
// logarithmic axis, no strip and the read-out at 200 %.
TEST_F(PreferencesInTheProgram, Screenshots) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary)
        << PreferencesText({true, Zoom::OfPercent(200), AxisChoice::Logarithmic, false});
    StartAgain();
    SetResultDisplay(&probe);
    LoadDataSet(kMarathe);
    RunPreset(kInfusionPresets[1]);
    Form2->showMaximized();
    Form2->MoveCursor(45);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(Form2->grab().save(QString(folder) + "/display-kept-preferences.png"));
}

}  // namespace
