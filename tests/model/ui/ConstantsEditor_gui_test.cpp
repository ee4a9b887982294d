/*
 * Drives the constants editor as a user would and checks the boxes, the model's parameters and the
 * saved INI file. The fixture keeps one editor for a whole test; View shows it under a modal hook,
 * runs the test's keystrokes and clicks while it is open, and returns its result. Typed text
 * reaches v1, k10 and the others at once, whereas effect_on is settled when the editor closes.
 * Scripted dialogs and messages are set up before the step that triggers them.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ui/ConstantsEditor.h"
#include "platform/qt/Modal.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The request a Save is expected to make; the tests that save script their answer against it.
const FileDialogRequest kSaveRequest{"INI files (*.ini)|*.ini|All files|*.*", " INI file",
                                     "QUORVANE.INI"};

// A key as the keyboard sends it; an ignored key goes on to the parent, as typed keys do.
void Key(QWidget* widget, int key, const QString& text = {}) {
    // sendEvent delivers before it returns and does not take ownership, so the events can live on
    // the stack and the test can check the outcome on its next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// One key press for each character, so the editor sees every intermediate text. Qt numbers its
// letter keys by the capital, so 'x' is sent as key 'X' while the text inserted stays "x".
void Type(QLineEdit* edit, const std::string& keys) {
    for (char c : keys) {
        Key(edit, QChar(c).toUpper().unicode(), QString(QChar(c)));
    }
}

// Selecting first empties the box in a single edit. Deleting character by character would pass
// through shorter texts that are numbers too, and each of those would change the parameter.
void ClearBox(QLineEdit* edit) {
    edit->selectAll();
    Key(edit, Qt::Key_Backspace);
}

class ConstantsEditorTest : public ProgramStateTest {
  protected:
    // The editor is made after the program state is set up and destroyed before it is torn down,
    // so it lives entirely within that state.
    void SetUp() override {
        ProgramStateTest::SetUp();
        editor = std::make_unique<TInt_con>();
    }
    void TearDown() override {
        SetModalHook({});
        editor.reset();
        ProgramStateTest::TearDown();
    }

    // Opens the editor as the View button does; work runs while it is open, as the user.
    // Returns the editor's result; closed tells whether the editor was gone afterwards.
    int View(const std::function<void()>& work = [] {}) {
        // The hook stands in for the dialog's own modal loop: it shows the dialog, runs work, and
        // hands the result back to Show_constants. It captures this call's locals by reference, so
        // it is removed again before they go out of scope.
        int shown = 0;
        SetModalHook([&](QDialog& dialog) {
            ++shown;
            EXPECT_EQ(editor.get(), &dialog);
            // The same editor is shown several times in some tests; without this reset, a result
            // from an earlier showing could be taken for this one's.
            dialog.setResult(0);
            dialog.show();
            work();
            // Must be read before the hide below, after which the dialog is invisible whether or
            // not work closed it.
            closed = !dialog.isVisible();
            dialog.hide();
            return dialog.result();
        });
        editor->Show_constants();
        SetModalHook({});
        // Catches an editor that never reached the hook, in which case work did not run and the
        // test's checks inside it were skipped.
        EXPECT_EQ(1, shown);
        return editor->result();
    }
    // Boxes are found by object name, "Edit1" to "Edit9". The number is not the row: 1 v1, 2 v2, 3
    // k12, 4 k21, 5 k10, 6 k20, 7 v3, 8 k1e, 9 ke0.
    QLineEdit* Edit(int n) { return editor->findChild<QLineEdit*>("Edit" + QString::number(n)); }
    QPushButton* Button(const char* name) { return editor->findChild<QPushButton*>(name); }
    std::string Text(int n) { return Edit(n)->text().toStdString(); }
    // Chooses the Custom set with the open dialog cancelled, so the default constants are loaded
    // (v1 2.8, v2 5.41). Both the dialog and the message must be scripted before LoadDataSet asks
    // for them.
    void LoadCustom() {
        script.ExpectOpenDialog({kIniFilter, "Open INI file", "QUORVANE.INI"},
                                {false, "QUORVANE.INI"});
        script.ExpectMessage("QUORVANE.INI not found, defaults loaded");
        LoadDataSet(kCustom);
    }

    std::unique_ptr<TInt_con> editor;
    // Set by View: true if work itself closed the editor.
    bool closed = false;
};

TEST_F(ConstantsEditorTest, WindowAndRows) {
    EXPECT_EQ("Integration Constants", editor->windowTitle().toStdString());
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(QSize(427, 311), editor->minimumSize());
    EXPECT_EQ(QSize(427, 311), editor->maximumSize());
    struct Row {
        int n;
        const char* caption;
        int y;
    };
    // In order from top to bottom, 32 pixels apart. Box 7 (v3) comes third, after the other
    // volumes, so the numbers jump.
    const Row rows[] = {
        {1, "v1    ( l )", 24},   {2, "v2    ( l )", 56},   {7, "v3    ( l )", 88},
        {3, "k12   (/min)", 120}, {4, "k21   (/min)", 152}, {5, "k10   (/min)", 184},
        {6, "k20   (/min)", 216}, {8, "k1e   (/min)", 248}, {9, "ke0  (/min)", 280}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        auto* label = editor->findChild<QLabel*>("Label" + QString::number(row.n));
        ASSERT_NE(nullptr, label);
        ASSERT_NE(nullptr, Edit(row.n));
        EXPECT_EQ(row.caption, label->text().toStdString());
        EXPECT_EQ(QRect(8, row.y, 121, 24), label->geometry());
        EXPECT_EQ(QRect(128, row.y, 121, 24), Edit(row.n)->geometry());
    }
    ASSERT_NE(nullptr, Button("Save"));
    ASSERT_NE(nullptr, Button("Exit1"));
    EXPECT_EQ("S&ave", Button("Save")->text().toStdString());
    EXPECT_EQ("&Close", Button("Exit1")->text().toStdString());
    EXPECT_EQ(QRect(288, 88, 89, 57), Button("Save")->geometry());
    EXPECT_EQ(QRect(288, 152, 89, 57), Button("Exit1")->geometry());
    EXPECT_EQ("saves this data set", Button("Save")->toolTip().toStdString());
    EXPECT_EQ("Exits this window", Button("Exit1")->toolTip().toStdString());
    // The default button is the one Enter presses from a box, which EnterInABoxSaves relies on.
    EXPECT_TRUE(Button("Save")->isDefault());
    EXPECT_FALSE(Button("Exit1")->isDefault());
}

TEST_F(ConstantsEditorTest, BuiltInSetIsShownReadOnlyWithoutSave) {
    View([&] {
        // Both formats fill ten characters: volumes have six decimals and are padded on the left,
        // rates have eight.
        EXPECT_EQ("  2.800000", Text(1));
        EXPECT_EQ("  5.410000", Text(2));
        EXPECT_EQ("0.17966660", Text(3));
        EXPECT_EQ("0.09300000", Text(4));
        EXPECT_EQ("0.13366660", Text(5));
        EXPECT_EQ("0.00000000", Text(6));
        EXPECT_EQ("  0.000000", Text(7));
        EXPECT_EQ("0.00000000", Text(8));
        EXPECT_EQ("0.00000000", Text(9));
        for (int n = 1; n <= 9; ++n) {
            EXPECT_TRUE(Edit(n)->isReadOnly()) << n;
        }
        EXPECT_FALSE(Button("Save")->isVisible());
        EXPECT_TRUE(Button("Exit1")->isVisible());
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centres are whole pixels, so rounding may put the window one pixel off.
        EXPECT_LE((editor->frameGeometry().center() - centre).manhattanLength(), 1);

        Type(Edit(1), "9");            // read-only: nothing changes
        Key(Edit(1), Qt::Key_Return);  // Save is hidden: Enter does nothing
        EXPECT_TRUE(editor->isVisible());
    });
    EXPECT_FALSE(closed);
    EXPECT_EQ(2.8, v1);
}

// Viewing never rounds a parameter to the decimals shown.
TEST_F(ConstantsEditorTest, ViewingKeepsTheExactValues) {
    // This set has constants with no finite decimal form. Had the editor read its own text back,
    // k10 would be 0.03333333 and no longer equal to 1.0 / 30.
    LoadDataSet(kAlternateHull);
    View([&] { EXPECT_EQ("0.03333333", Text(5)); });
    EXPECT_EQ(1.0 / 30, k10);
    EXPECT_EQ(1.0 / 30, k20);
    EXPECT_EQ(179.0 / 3000, k21);
    // The same for a set that can be edited: typing in box 1 must convert that box alone, not all
    // nine.
    LoadCustom();
    k10 = 1.0 / 30;
    View([&] {
        Type(Edit(1), "1");  // an edit of another box
    });
    EXPECT_EQ(1.0 / 30, k10);
}

TEST_F(ConstantsEditorTest, EveryShowRefillsTheBoxes) {
    // The first showing fills the boxes with the built-in set. The second uses the same editor
    // object, so the new figures prove that filling happens at each show, not once at
    // construction.
    View();
    LoadDataSet(kMarathe);
    View([&] {
        EXPECT_EQ("  4.620000", Text(1));
        EXPECT_EQ("  0.000462", Text(7));
        EXPECT_EQ("0.00000740", Text(8));
        EXPECT_EQ("0.07400000", Text(9));
    });
}

TEST_F(ConstantsEditorTest, CustomSetIsEditableAndEveryAcceptedKeystrokeCounts) {
    LoadCustom();
    View([&] {
        for (int n = 1; n <= 9; ++n) {
            EXPECT_FALSE(Edit(n)->isReadOnly()) << n;
        }
        EXPECT_TRUE(Button("Save")->isVisible());
        ClearBox(Edit(1));
        EXPECT_EQ("", Text(1));
        EXPECT_EQ(2.8, v1);  // an empty box is not a number
        Type(Edit(1), "3");
        EXPECT_EQ(3, v1);
        Type(Edit(1), ".");
        EXPECT_EQ(3, v1);  // "3." is not a number yet
        Type(Edit(1), "1");
        EXPECT_EQ(3.1, v1);  // before the editor is closed

        ClearBox(Edit(5));
        // Passes through "0", "0.", "0.1" and "0.15"; the last text that converts decides.
        Type(Edit(5), "0.15");
        EXPECT_EQ(0.15, k10);
        ClearBox(Edit(9));
        // "2" already sets ke0 to 2, "2e" and "2e-" leave it there, and "2e-3" brings it to 0.002.
        Type(Edit(9), "2e-3");
        EXPECT_EQ(2e-3, ke0);
    });
    EXPECT_EQ(3.1, v1);
}

// A Custom set's editor grows to the right for a column of the values' figures, which follow
// every accepted keystroke and warn of constants the 0.1-minute step cannot follow; every
// control keeps its place. A built-in set's editor stays as it is.
TEST_F(ConstantsEditorTest, ACustomSetsFiguresAndTheStepsWarningFollowTheValues) {
    // The label exists from construction and is only hidden or shown, so this pointer holds
    // through all three showings.
    auto* figures = editor->findChild<QLabel*>("Figures");
    ASSERT_NE(nullptr, figures);
    View([&] {
        EXPECT_FALSE(figures->isVisible());
        EXPECT_EQ(427, editor->width());
    });
    LoadCustom();
    View([&] {
        EXPECT_TRUE(figures->isVisible());
        EXPECT_EQ(697, editor->width());
        EXPECT_EQ(311, editor->height());
        EXPECT_EQ(QRect(288, 88, 89, 57), Button("Save")->geometry());
        EXPECT_EQ(QRect(288, 152, 89, 57), Button("Exit1")->geometry());
        EXPECT_EQ(QRect(128, 184, 121, 24), Edit(5)->geometry());
        EXPECT_GE(figures->x(), Button("Save")->geometry().right());
        EXPECT_LE(figures->geometry().right(), editor->width());
        const QString before = figures->text();
        // With k12 0.1796666, k21 0.093 and k10 0.1336666 the slow rate is about 0.03333 /min, and
        // ln 2 / 0.03333 gives 20.8 min.
        EXPECT_TRUE(before.contains("20.8")) << before.toStdString();  // Default's slow half-life
        EXPECT_FALSE(before.contains("not accurate"));
        ClearBox(Edit(5));
        // k10 is now 12 /min, or 1.2 per 0.1-minute step. The "0" typed next makes it 12 per step,
        // and the wording gets stronger.
        Type(Edit(5), "12");
        EXPECT_TRUE(figures->text().contains("runs with this set are not accurate"));
        Type(Edit(5), "0");  // k10 120 /min
        EXPECT_TRUE(figures->text().contains("meaningless"));
    });
    LoadDataSet(kMarathe);
    View([&] {
        EXPECT_FALSE(figures->isVisible());
        EXPECT_EQ(427, editor->width());
    });
}

TEST_F(ConstantsEditorTest, TextsThatDoNotConvertLeaveTheParameter) {
    LoadCustom();
    v2 = 1.0 / 3;  // shown as 0.333333, but kept exactly while the text does not convert
    View([&] {
        // Puts the cursor at the end without selecting, so that the "x" is appended instead of
        // landing inside or replacing the number.
        Edit(2)->end(false);
        Type(Edit(2), "x");
        EXPECT_EQ("  0.333333x", Text(2));
        EXPECT_EQ(1.0 / 3, v2);
        ClearBox(Edit(2));
        Type(Edit(2), "-");
        EXPECT_EQ("-", Text(2));
        EXPECT_EQ(1.0 / 3, v2);
        Type(Edit(2), "2");
        EXPECT_EQ(-2, v2);  // accepted as it is; a run refuses it
        ClearBox(Edit(2));
        Type(Edit(2), "2.8x");
        EXPECT_EQ("2.8x", Text(2));
        EXPECT_EQ(2.8, v2);  // the last text that converted, "2.8"
        Type(Edit(2), "1e999");
        EXPECT_EQ(2.8, v2);
    });
}

TEST_F(ConstantsEditorTest, SaveWritesTheShownValuesAndCloses) {
    LoadCustom();
    const fs::path name = TempDir() / "MINE.INI";
    // The model's dose does not reach the file: the text expected below has 42.0 whatever is set
    // here.
    dose = 7;
    k12 = 1.0 / 30;
    script.ExpectSaveDialog(kSaveRequest, {true, name.string()});
    const int result = View([&] {
        ClearBox(Edit(1));
        Type(Edit(1), "3.1");
        Button("Save")->click();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(TInt_con::kYesResult, result);
    // Lines end in CR LF, and the order is the file's own, with k10 before k12, unlike the boxes.
    // v1 shows the typed 3.1 and k12 its eight decimals.
    EXPECT_EQ(
        "[constants]\r\n"
        "v1 =   3.100000\r\n"
        "v2 =   5.410000\r\n"
        "v3 =   0.000000\r\n"
        "dose = 42.0\r\n"
        "k10 = 0.13366660\r\n"
        "k12 = 0.03333333\r\n"
        "k21 = 0.09300000\r\n"
        "k20 = 0.00000000\r\n"
        "k1e = 0.00000000\r\n"
        "ke0 = 0.00000000\r\n",
        ReadFile(name));
    EXPECT_EQ(1.0 / 30, k12);  // saving rounds the file, not the model
}

TEST_F(ConstantsEditorTest, EnterInABoxSaves) {
    LoadCustom();
    const fs::path name = TempDir() / "ENTER.INI";
    script.ExpectSaveDialog(kSaveRequest, {true, name.string()});
    // The line edit lets Return go on to the dialog, which presses its default button, Save. No
    // edit is needed for a save.
    const int result = View([&] { Key(Edit(4), Qt::Key_Return); });
    EXPECT_TRUE(closed);
    EXPECT_EQ(TInt_con::kYesResult, result);
    EXPECT_TRUE(fs::exists(name));
}

// Enter goes to a focused Close button, not to Save.
TEST_F(ConstantsEditorTest, EnterOnTheFocusedCloseButtonCloses) {
    LoadCustom();
    View([&] {
        ClearBox(Edit(7));
        Type(Edit(7), "1");
        // A widget has the keyboard focus only in the active window; without this, setFocus would
        // not make hasFocus true.
        QApplication::setActiveWindow(editor.get());
        Button("Exit1")->setFocus();
        ASSERT_TRUE(Button("Exit1")->hasFocus());
        Key(Button("Exit1"), Qt::Key_Return);
    });
    EXPECT_TRUE(closed);
    // Only closing settles effect_on, so 1 shows that the typed v3 was taken into account.
    EXPECT_EQ(1, effect_on);
}

TEST_F(ConstantsEditorTest, CancelledSaveWritesNothingAndCloses) {
    LoadCustom();
    const fs::path before = fs::current_path();
    // A file wrongly written under the relative name QUORVANE.INI would land in this empty folder
    // and be noticed. The working folder belongs to the whole process, so it is put back at the
    // end.
    fs::current_path(TempDir());
    script.ExpectSaveDialog(kSaveRequest, {false, ""});
    const int result = View([&] { Button("Save")->click(); });
    EXPECT_TRUE(closed);
    // The result tells that Save was pressed, not that a file was written.
    EXPECT_EQ(TInt_con::kYesResult, result);
    EXPECT_TRUE(fs::is_empty(TempDir()));
    fs::current_path(before);
}

TEST_F(ConstantsEditorTest, FailedSaveKeepsTheOldFileAndTheProgramGoesOn) {
    LoadCustom();
    const std::string old = WriteFile("OLD.INI", "[constants]\r\nv1 = 9\r\n");
    // A path below a regular file cannot be opened on any account, so the write fails without
    // depending on permissions.
    const std::string name = old + "/QUORVANE.INI";  // a folder that is a file
    script.ExpectSaveDialog(kSaveRequest, {true, name});
    script.ExpectError(name);
    View([&] {
        ClearBox(Edit(1));
        Type(Edit(1), "5");
        Button("Save")->click();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ("[constants]\r\nv1 = 9\r\n", ReadFile(old));
    // The edits are still in the model and can be saved elsewhere.
    const fs::path again = TempDir() / "AGAIN.INI";
    // The set is not loaded again, so the 5 found in this file can only come from the model.
    script.ExpectSaveDialog(kSaveRequest, {true, again.string()});
    View([&] { Button("Save")->click(); });
    EXPECT_NE(std::string::npos, ReadFile(again).find("v1 =   5.000000"));
}

TEST_F(ConstantsEditorTest, CloseSwitchesTheEffectSiteByV3) {
    LoadCustom();
    EXPECT_EQ(0, effect_on);
    int result = View([&] {
        ClearBox(Edit(7));
        Type(Edit(7), "0.5");
        Button("Exit1")->click();
    });
    EXPECT_TRUE(closed);
    // Close is told from Save by the result, though both close the editor.
    EXPECT_NE(TInt_con::kYesResult, result);
    EXPECT_EQ(0.5, v3);
    EXPECT_EQ(1, effect_on);  // even with k1e and ke0 at 0

    // With v3 back at 0 the effect site must go off again, not stay on from the first closing.
    View([&] {
        ClearBox(Edit(7));
        Type(Edit(7), "0");
        Button("Exit1")->click();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(0, effect_on);
}

// Escape, the title bar's close box and Save close the editor as Close does: the same edits
// give the same model whichever way the editor goes.
TEST_F(ConstantsEditorTest, EveryWayOfClosingSetsTheEffectSiteByV3) {
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Escape", [this] { Key(Edit(7), Qt::Key_Escape); }},
        {"close box", [this] { editor->close(); }},
        {"Save",
         [this] {
             // Scripted inside the closure because each way closes the editor twice, and each Save
             // asks for a name. Cancelling is enough, as a cancelled save closes too.
             script.ExpectSaveDialog(kSaveRequest, {false, ""});
             Button("Save")->click();
         }},
    };
    LoadCustom();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Starts each way from off, so the 1 checked below must come from this way of closing and
        // not from the one before.
        effect_on = 0;
        View([&] {
            ClearBox(Edit(7));
            Type(Edit(7), "0.5");
            way.close();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(1, effect_on);  // even with k1e and ke0 at 0

        View([&] {
            ClearBox(Edit(7));
            Type(Edit(7), "0");
            way.close();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(0, effect_on);  // never the effect site without its volume
    }
}

}  // namespace
