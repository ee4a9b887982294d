// The Qt platform layer, driven through the modal hook so that no dialog blocks.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/Modal.h"
#include "platform/qt/QtPlatform.h"

namespace {

// Installs a modal hook for one test and removes it afterwards.
class QtPlatformTest : public ::testing::Test {
  protected:
    void TearDown() override { SetModalHook({}); }
    QtPlatform qt;
};

TEST(QtNameFiltersTest, PairsBecomeQtFilters) {
    struct Case {
        std::string filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"INI files (*.ini)|*.ini|All files|*.*", {"INI files (*.ini)", "All files (*.*)"}},
        {"PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*",
         {"PCX files (*.pcx)", "BMP files (*.bmp)", "All files (*.*)"}},
        {"Pictures|*.bmp;*.dib", {"Pictures (*.bmp *.dib)"}},
        {"Text files|*.txt", {"Text files (*.txt)"}},
        {"Everything", {"Everything (*)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
    }
}

TEST_F(QtPlatformTest, MessageBoxesCarryTheApplicationTitle) {
    QString title;
    QString text;
    SetModalHook([&](QDialog& dialog) {
        title = dialog.windowTitle();
        text = static_cast<QMessageBox&>(dialog).text();
        return int(QMessageBox::Ok);
    });
    qt.ShowMessage("Hello");
    EXPECT_EQ(title, "Tenavex");
    EXPECT_EQ(text, "Hello");
    qt.ReportError("Cannot write the file.");
    EXPECT_EQ(title, "Tenavex");
    EXPECT_EQ(text, "Cannot write the file.");
}

TEST_F(QtPlatformTest, ConfirmIsYesOrNo) {
    QMessageBox::StandardButtons buttons;
    int answer = QMessageBox::Yes;
    SetModalHook([&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        buttons = box.standardButtons();
        EXPECT_EQ(box.windowTitle(), "Tenavex");
        return answer;
    });
    EXPECT_TRUE(qt.Confirm("Modify Protocol?"));
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    answer = QMessageBox::No;
    EXPECT_FALSE(qt.Confirm("Modify Protocol?"));
}

TEST_F(QtPlatformTest, InputBoxReturnsTheEditOnOkAndTheDefaultOnCancel) {
    bool accept = true;
    SetModalHook([&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.windowTitle(), "Target");
        EXPECT_EQ(input.labelText(), "Concentration (mg/l)");
        EXPECT_EQ(input.textValue(), "1.0");
        input.setTextValue("2.5");
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    EXPECT_EQ(qt.InputBox("Target", "Concentration (mg/l)", "1.0"), "2.5");
    accept = false;
    EXPECT_EQ(qt.InputBox("Target", "Concentration (mg/l)", "1.0"), "1.0");
}

TEST_F(QtPlatformTest, FileDialogsArePreparedFromTheRequest) {
    const FileDialogRequest request{"INI files (*.ini)|*.ini|All files|*.*", " INI file",
                                    "QUORVANE.INI"};
    bool accept = false;
    SetModalHook([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.windowTitle(), " INI file");
        EXPECT_EQ(files.nameFilters(), QStringList({"INI files (*.ini)", "All files (*.*)"}));
        EXPECT_EQ(files.directory().absolutePath(), QDir::current().absolutePath());
        if (files.acceptMode() == QFileDialog::AcceptSave) {
            EXPECT_TRUE(files.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_TRUE(files.defaultSuffix().isEmpty());
        }
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    FileChoice cancelled = qt.OpenFileDialog(request);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.name, "QUORVANE.INI");
    cancelled = qt.SaveFileDialog(request);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.name, "QUORVANE.INI");

    accept = true;
    const FileChoice chosen = qt.SaveFileDialog(request);
    EXPECT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.name, QDir::current().absoluteFilePath("QUORVANE.INI").toStdString());
}

TEST_F(QtPlatformTest, TheOpenDialogTakesANameThatDoesNotExist) {
    // The caller reports the missing file itself, so the dialog must let the name through.
    const QString missing = QDir::current().absoluteFilePath("no-such-file-here.ini");
    ASSERT_FALSE(QFileInfo::exists(missing));
    SetModalHook([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        // A dialog that insists on an existing file would stop OK with a message box of its
        // own, which no hook can answer.
        EXPECT_EQ(files.fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
        if (files.fileMode() != QFileDialog::AnyFile) {
            return int(QDialog::Rejected);
        }
        files.selectFile(missing);
        dialog.accept();  // reaches the file dialog's own check of the name
        return files.result();
    });
    const FileChoice chosen = qt.OpenFileDialog(
        {"INI files (*.ini)|*.ini|All files|*.*", "Open INI file", "QUORVANE.INI"});
    EXPECT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.name, QDir::toNativeSeparators(missing).toStdString());
}

}  // namespace
