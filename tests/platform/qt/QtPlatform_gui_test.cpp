// The Qt platform layer, driven through the modal hook so that no dialog blocks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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

TEST_F(QtPlatformTest, AQuestionStaysOpenOverARefusedAnswerAndCancelGivesNone) {
    Question question;
    question.caption = "Target block";
    question.prompt = "Enter target response (% of control) 1..90 :";
    question.defaultText = "10";
    question.helpContext = "block";
    question.refusal = [](const std::string& answer) -> std::optional<std::string> {
        if (answer == "12") {
            return std::nullopt;
        }
        return "From 1 to 90.";
    };
    std::vector<std::string> shown;
    bool cancel = false;
    SetModalHook([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.push_back("message " + box->text().toStdString());
            return int(QMessageBox::Ok);
        }
        EXPECT_EQ(dialog.windowTitle(), "Target block");
        auto* answer = dialog.findChild<QLineEdit*>("answer");
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_NE(nullptr, buttons->button(QDialogButtonBox::Help));
        shown.push_back("question " + answer->text().toStdString());
        if (cancel) {
            return int(QDialog::Rejected);
        }
        answer->setText("95");
        buttons->button(QDialogButtonBox::Ok)->click();
        shown.push_back("open " + std::to_string(dialog.result() != QDialog::Accepted) + " " +
                        answer->text().toStdString());
        answer->setText("12");
        buttons->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    });
    EXPECT_EQ(std::optional<std::string>("12"), qt.Ask(question));
    EXPECT_EQ((std::vector<std::string>{"question 10", "message From 1 to 90.", "open 1 95"}),
              shown);
    cancel = true;
    EXPECT_EQ(std::nullopt, qt.Ask(question));
}

// The width of a title in the bold title-bar font, the system's title font or the
// application's, whichever is wider.
int TitleTextWidth(const QString& title) {
    int widest = 0;
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
        font.setBold(true);
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(title));
    }
    return widest;
}

// What a dialog showed: its width and texts.
struct Shown {
    int width = 0;
    QString title;
    QString label;
    QString text;
};

// A window manager shows the whole title only when the window leaves room for it beside the
// frame's buttons ("Time t...hange" otherwise): the question dialogs are that wide, and no
// text of theirs changes.
TEST_F(QtPlatformTest, QuestionDialogsAreWideEnoughForTheirWholeTitle) {
    constexpr int kFrameButtons = 4 * 24;  // close, maximise, minimise and the window icon
    Shown shown;
    SetModalHook([&](QDialog& dialog) {
        dialog.show();
        shown.width = dialog.frameGeometry().width();
        shown.title = dialog.windowTitle();
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
            shown.label = input->labelText();
            shown.text = input->textValue();
        } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.text = box->text();
        }
        dialog.hide();
        return int(QDialog::Rejected);
    });
    const struct {
        const char* caption;
        const char* prompt;
        const char* defaultText;
    } questions[] = {
        {"Time to effect change", "Enter time ( min, 0..120 )", "0"},
        {"Initial Bolus dose", "Enter bolus dose (mg/kg), 0..0.6 :", "0.6"},
        {"Infusion rate at 120 min.", "Enter infusion rate (mg/kg.hour) 0..1.0 :", "0"},
        {"Constant Concentration", "Enter target concentration [ 1..5 ] :", "1.5"},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.caption);
        qt.InputBox(question.caption, question.prompt, question.defaultText);
        EXPECT_GE(shown.width, TitleTextWidth(question.caption) + kFrameButtons);
        EXPECT_EQ(shown.title, question.caption);
        EXPECT_EQ(shown.label, question.prompt);
        EXPECT_EQ(shown.text, question.defaultText);
    }
    qt.Confirm("Modify Protocol?");
    EXPECT_GE(shown.width, TitleTextWidth("Tenavex") + kFrameButtons);
    EXPECT_EQ(shown.title, "Tenavex");
    EXPECT_EQ(shown.text, "Modify Protocol?");

    // A dialog already wide enough keeps the width of its own.
    const QString prompt(80, QChar('x'));
    QInputDialog plain;
    plain.setWindowTitle("T");
    plain.setLabelText(prompt);
    plain.setInputMode(QInputDialog::TextInput);
    plain.show();
    const int ownWidth = plain.frameGeometry().width();
    plain.hide();
    ASSERT_GT(ownWidth, TitleTextWidth("T") + 2 * kFrameButtons);
    qt.InputBox("T", prompt.toStdString(), "");
    EXPECT_EQ(shown.width, ownWidth);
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
        EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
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

// The names of the files (not the folders) that the dialog's list shows, in order, separated
// by blanks.
std::string ListedFiles(const QFileDialog& dialog) {
    const auto* view = dialog.findChild<QAbstractItemView*>("listView");
    const auto* model = view != nullptr ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    if (model == nullptr) {
        return "(no list of files)";
    }
    QStringList names;
    const QModelIndex folder = view->rootIndex();
    for (int r = 0; r < model->rowCount(folder); ++r) {
        const QModelIndex entry = model->index(r, 0, folder);
        if (!model->isDir(entry)) {
            names << model->fileName(entry);
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names.join(' ').toStdString();
}

// Waits for the list to show these files (the folder is read in the background).
std::string ListedOnceRead(const QFileDialog& dialog, const std::string& expected) {
    static_cast<void>(QTest::qWaitFor([&] { return ListedFiles(dialog) == expected; }, 5000));
    return ListedFiles(dialog);
}

// A name holding '*' or '?' is a filter: the proposed "*.PCX", "*" and "*.DBF" of Save As list
// the files that match from the start, and Enter with such a name keeps the dialog open
// instead of taking a file of that name; a pattern after a folder goes to that folder; a real
// name then ends the dialog, in the folder the list shows.
TEST_F(QtPlatformTest, ANameWithAWildcardIsAFilterAndKeepsTheDialogOpen) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir top(folder.path());
    ASSERT_TRUE(top.mkdir("sub"));
    for (const char* name : {"a.pcx", "B.PCX", "c.dbf", "notes.txt", "sub/inner.txt"}) {
        QFile file(top.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(top.path()));
    struct Case {
        const char* filter;
        const char* proposed;
        const char* listedAtFirst;
        const char* filterOfTxt;  // the filter "*.txt" selects: the declared one, or its own
    };
    const Case cases[] = {
        {"PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*", "*.PCX", "a.pcx B.PCX",
         "*.txt"},
        {"Text files (*.txt)|*.txt|All files|*.*", "*", "a.pcx B.PCX c.dbf notes.txt",
         "Text files (*.txt)"},
        {"dBase3 files (*.dbf)|*.dbf|All files|*.*", "*.DBF", "c.dbf", "*.txt"},
    };
    for (const bool save : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(save ? "save, " : "open, ") + c.proposed);
            const QStringList declared = QtNameFilters(c.filter);
            SetModalHook([&](QDialog& dialog) {
                auto& files = static_cast<QFileDialog&>(dialog);
                dialog.show();
                auto* edit = files.findChild<QLineEdit*>("fileNameEdit");
                if (edit == nullptr) {
                    ADD_FAILURE() << "no name box";
                    return int(QDialog::Rejected);
                }
                // Types a name as the user does and presses Enter.
                const auto enter = [&](const char* text) {
                    edit->setFocus();
                    edit->clear();
                    QTest::keyClicks(edit, text);
                    QTest::keyClick(edit, Qt::Key_Return);
                };
                // What the dialog shows: its folder, the name typed, the files listed.
                const auto shows = [&](const QString& shownFolder, const char* name,
                                       const char* listed) {
                    EXPECT_TRUE(dialog.isVisible());
                    EXPECT_EQ(files.directory().absolutePath().toStdString(),
                              shownFolder.toStdString());
                    EXPECT_EQ(edit->text().toStdString(), name);
                    EXPECT_EQ(ListedOnceRead(files, listed), listed);
                };
                shows(top.path(), c.proposed, c.listedAtFirst);
                enter(c.proposed);
                shows(top.path(), c.proposed, c.listedAtFirst);

                enter("*.txt");
                shows(top.path(), "*.txt", "notes.txt");
                EXPECT_EQ(files.selectedNameFilter().toStdString(), c.filterOfTxt);
                EXPECT_EQ(files.nameFilters().mid(0, declared.size()).join('|').toStdString(),
                          declared.join('|').toStdString());

                enter("sub/*.t?t");
                shows(top.filePath("sub"), "*.t?t", "inner.txt");
                enter("nowhere/*.txt");  // no such folder: nothing else changes
                shows(top.filePath("sub"), "nowhere/*.txt", "inner.txt");

                enter("run");
                EXPECT_FALSE(dialog.isVisible());
                dialog.hide();
                return dialog.result();
            });
            const FileDialogRequest request{c.filter, "Save", c.proposed};
            const FileChoice chosen =
                save ? qt.SaveFileDialog(request) : qt.OpenFileDialog(request);
            EXPECT_TRUE(chosen.ok);
            EXPECT_EQ(chosen.name, QDir::toNativeSeparators(top.filePath("sub/run")).toStdString());
        }
    }
    QDir::setCurrent(working);
}

// One session of the program's file dialogs, started by the test below in a program of its
// own: two open dialogs, each writing out its start folder as "start: <folder>", in each of
// which the user goes to the folder TENAVEX_GO_TO and opens a file there. TENAVEX_REMOVE_CWD
// "before" or "between" deletes the session's working folder before the first or the second.
// The session ends as the program does, through Terminate.
TEST_F(QtPlatformTest, DISABLED_DialogSession) {
    const QString working = QDir::currentPath();
    const QString remove = qEnvironmentVariable("TENAVEX_REMOVE_CWD");
    const QString goTo = qEnvironmentVariable("TENAVEX_GO_TO");
    SetModalHook([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        std::cout << "start: " << files.directory().absolutePath().toStdString() << std::endl;
        files.setDirectory(goTo);
        files.selectFile(QDir(goTo).absoluteFilePath("chosen.ini"));
        dialog.accept();
        return files.result();
    });
    for (const char* when : {"before", "between"}) {
        if (remove == when) {
            ASSERT_TRUE(QDir(working).removeRecursively()) << working.toStdString();
        }
        EXPECT_TRUE(qt.OpenFileDialog({"INI files (*.ini)|*.ini", "Open", ""}).ok);
    }
    if (!HasFailure()) {
        qt.Terminate(0);  // the program's own way out, at once
    }
}

TEST(FileDialogHistoryTest, DialogsStartInTheCurrentFolderAndKeepNothingAcrossSessions) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    for (const char* folder : {"config", "tmp", "runtime", "first", "visited", "second"}) {
        ASSERT_TRUE(top.mkpath(folder));
    }
    QFile::setPermissions(top.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string visited = top.filePath("visited").toStdString();
    // Runs one session in the working folder; returns its dialogs' start folders.
    const auto session = [&](const char* working, const char* removeWorking) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The session is one test, run whole whatever shard or report this run has.
        for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX",
                                "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"}) {
            environment.remove(own);
        }
        environment.insert("XDG_CONFIG_HOME", top.filePath("config"));
        environment.insert("TMPDIR", top.filePath("tmp"));
        environment.insert("XDG_RUNTIME_DIR", top.filePath("runtime"));
        environment.insert("TENAVEX_GO_TO", top.filePath("visited"));
        environment.insert("TENAVEX_REMOVE_CWD", removeWorking);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(top.filePath(working));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_also_run_disabled_tests",
                       "--gtest_filter=QtPlatformTest.DISABLED_DialogSession"});
        EXPECT_TRUE(program.waitForFinished(60000));
        const std::string output = program.readAllStandardOutput().toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output;
        std::vector<std::string> starts;
        for (std::size_t at = output.find("start: "); at != std::string::npos;
             at = output.find("start: ", at + 1)) {
            starts.push_back(output.substr(at + 7, output.find('\n', at) - at - 7));
        }
        EXPECT_EQ(starts.size(), 2u) << output;
        starts.resize(2);
        return starts;
    };
    // Everything below a folder.
    const auto filesBelow = [&](const char* folder) {
        QStringList found;
        QDirIterator entries(top.filePath(folder),
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            found << entries.next();
        }
        return found.join(' ').toStdString();
    };

    // The first dialog starts in the working folder; once that is gone, the second does not
    // start in the folder the user went to in the first.
    std::vector<std::string> starts = session("first", "between");
    EXPECT_EQ(starts[0], top.filePath("first").toStdString());
    EXPECT_NE(starts[1], visited);
    EXPECT_EQ(filesBelow("config"), "") << "the dialogs wrote into the configuration folder";
    EXPECT_EQ(filesBelow("tmp"), "") << "the session left its temporary files";

    // Nor does a later session whose working folder is gone.
    starts = session("second", "before");
    EXPECT_NE(starts[0], visited);
    EXPECT_EQ(filesBelow("config"), "");
    EXPECT_EQ(filesBelow("tmp"), "");

    // A working folder that is there is where every dialog starts.
    ASSERT_TRUE(top.mkpath("third"));
    starts = session("third", "");
    EXPECT_EQ(starts, std::vector<std::string>(2, top.filePath("third").toStdString()));
}

}  // namespace
