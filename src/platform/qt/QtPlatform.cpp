#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/qt/Desktop.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/Modal.h"
#include "protocols/ProgramState.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The window a dialog belongs to: the active one, so that it comes up in front of it.
QWidget* Owner() {
    return QApplication::activeWindow();
}

int ShowBox(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, kApplicationTitle, Text(text), buttons, Owner());
    box.setDefaultButton(defaultButton);
    MakeRoomForTitle(box);
    return ShowModal(box);
}

// The dialog of a question: its prompt, the answer's line and OK, Cancel and (with a topic)
// Help. OK takes an answer only when the question's refusal has nothing against it; else the
// refusal's message is shown and the box stays open with the text, its whole text selected.
class QuestionDialog : public QDialog {
  public:
    QuestionDialog(const Question& question, QWidget* owner) : QDialog(owner), question_(question) {
        setWindowTitle(Text(question.caption));
        auto* layout = new QVBoxLayout(this);
        auto* prompt = new QLabel(Text(question.prompt), this);
        answer_ = new QLineEdit(Text(question.defaultText), this);
        answer_->setObjectName("answer");
        answer_->selectAll();
        prompt->setBuddy(answer_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(prompt);
        layout->addWidget(answer_);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QuestionDialog::Take);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        if (!question.helpContext.empty()) {
            QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
            const std::string topic = question.helpContext;
            connect(help, &QPushButton::clicked, this,
                    [topic] { platform().ShowHelp(kHelpFile, topic); });
            HelpOnF1(this, question_.helpContext.c_str());
        }
        MakeRoomForTitle(*this);
    }
    std::string Answer() const { return answer_->text().toStdString(); }

  private:
    void Take() {
        const std::optional<std::string> refused =
            question_.refusal ? question_.refusal(Answer()) : std::nullopt;
        if (!refused) {
            accept();
            return;
        }
        ShowBox(QMessageBox::NoIcon, *refused, QMessageBox::Ok, QMessageBox::Ok);
        answer_->setFocus();
        answer_->selectAll();
    }

    const Question& question_;
    QLineEdit* answer_ = nullptr;
};

// Qt's own file dialog keeps its history (the folders visited, the last one, its layout) in
// the user-scope settings of "QtProject", a file in the user's configuration folder, and falls
// back to the last folder of any earlier session when its start folder is gone. The program
// keeps none of that (its own preferences are a file of its own, platform/Preferences.h):
// before the first dialog those settings are pointed at an empty folder of the session's own,
// removed when the program ends.
std::unique_ptr<QTemporaryDir>& SessionSettingsFolder() {
    return programState.windowSide.settingsFolder;
}

void KeepNoSettings() {
    std::unique_ptr<QTemporaryDir>& folder = SessionSettingsFolder();
    if (folder) {
        return;
    }
    folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath("tenavex-settings-XXXXXX"));
    // Without a temporary folder the settings go where nothing can be created at all.
    const QString path =
        folder->isValid() ? folder->path() : QStringLiteral("/dev/null/tenavex-settings");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path);
    }
}

// A name that holds '*' or '?' is a filter, as in the classic file dialogue: OK or Enter with
// "*.PCX" shows the files that match it and keeps the dialog open, and the proposed name
// "*.PCX" lists those files from the start. Qt's own dialog would take such a name as that of
// a file to open or to write.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* parent, const QString& caption, const QStringList& filters)
        : QFileDialog(parent, caption, QDir::currentPath()), declared_(filters) {}

    // The declared filters, as the dialog shows them before a filter is typed.
    void DeclareFilters() {
        if (!declared_.isEmpty()) {
            setNameFilters(declared_);
        }
    }

    // Makes the text, when it holds a wildcard, the filter of the list; false for a name.
    bool UseAsFilter(const QString& text) {
        if (!HoldsWildcard(text)) {
            return false;
        }
        // "folder/*.txt" goes to the folder as well, when there is one of that name.
        const qsizetype slash = text.lastIndexOf('/');
        const QString pattern = text.mid(slash + 1);
        if (slash >= 0) {
            const QString folder = text.left(slash + 1);
            const QFileInfo target(
                QDir::isAbsolutePath(folder) ? folder : directory().absoluteFilePath(folder));
            if (HoldsWildcard(folder) || !target.isDir()) {
                return true;  // no such folder: the dialog stays as it is
            }
            setDirectory(target.absoluteFilePath());
        }
        // Several patterns may be given, separated by ';' or blanks.
        const QStringList patterns =
            QString(pattern).replace(';', ' ').split(' ', Qt::SkipEmptyParts);
        if (!patterns.isEmpty()) {
            SelectFilter(patterns);
        }
        if (QLineEdit* edit = NameEdit()) {
            edit->setText(pattern);
        }
        return true;
    }

  protected:
    void accept() override {
        QLineEdit* edit = NameEdit();
        if (edit != nullptr && UseAsFilter(edit->text().trimmed())) {
            return;
        }
        if (edit != nullptr && !edit->text().isEmpty()) {
            // The name typed is the one taken, not an entry the list selected while it was
            // still reading the folder (which would open that entry instead).
            selectFile(edit->text());
        }
        QFileDialog::accept();
    }

  private:
    static bool HoldsWildcard(const QString& text) {
        return text.contains('*') || text.contains('?');
    }

    QLineEdit* NameEdit() const { return findChild<QLineEdit*>("fileNameEdit"); }

    // The declared filter of exactly these patterns, or else one of its own after the
    // declared ones, in place of the one typed before.
    void SelectFilter(const QStringList& patterns) {
        for (const QString& filter : declared_) {
            if (FilterPatterns(filter) == patterns) {
                setNameFilters(declared_);
                selectNameFilter(filter);
                return;
            }
        }
        const QString typed = patterns.join(' ');
        setNameFilters(QStringList(declared_) << typed);
        selectNameFilter(typed);
    }

    // The patterns of "Description (p1 p2)", or of a filter that is only patterns.
    static QStringList FilterPatterns(const QString& filter) {
        QString patterns = filter;
        if (filter.endsWith(')')) {
            const qsizetype open = filter.lastIndexOf('(');
            if (open >= 0) {
                patterns = filter.mid(open + 1, filter.size() - open - 2);
            }
        }
        return patterns.split(' ', Qt::SkipEmptyParts);
    }

    QStringList declared_;
};

FileChoice ShowFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    KeepNoSettings();
    FileDialog dialog(Owner(), Text(request.title), QtNameFilters(request.filter));
    // Qt would start in the folder last visited when the current one is gone.
    dialog.setDirectory(QDir::currentPath());
    dialog.setAcceptMode(mode);
    // Both dialogs take any name typed in, also one that does not exist: the open dialog's
    // callers say themselves when the file is not there.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog for both: native open dialogs (GTK, the desktop portal) insist on an
    // existing file, and native dialogs keep their own history (recent files, the last folder)
    // in the user's configuration, out of the program's reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    dialog.DeclareFilters();
    if (!request.initialName.empty()) {
        const QString initial = Text(request.initialName);
        dialog.selectFile(initial);
        dialog.UseAsFilter(initial);
    }
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {false, request.initialName};
    }
    return {true, QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString()};
}

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
    QStringList filters;
    if (filter.empty()) {
        return filters;
    }
    const QStringList parts = Text(filter).split('|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        patterns = patterns.split(';', Qt::SkipEmptyParts).join(' ').simplified();
        if (patterns.isEmpty()) {
            patterns = "*";
        }
        // "INI files (*.ini)" with "*.ini": the description already names its patterns.
        const QString ownPatterns = "(" + patterns + ")";
        if (description.endsWith(ownPatterns)) {
            description.chop(ownPatterns.size());
            description = description.trimmed();
        }
        if (description.isEmpty()) {
            description = patterns;
        }
        filters << description + " " + ownPatterns;
    }
    return filters;
}

void QtPlatform::ShowMessage(const std::string& text) {
    ShowBox(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPlatform::Confirm(const std::string& text) {
    return ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes) == QMessageBox::Yes;
}

std::string QtPlatform::InputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText) {
    QInputDialog dialog(Owner());
    dialog.setWindowTitle(Text(caption));
    dialog.setLabelText(Text(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(Text(defaultText));
    MakeRoomForTitle(dialog);
    if (ShowModal(dialog) != QDialog::Accepted) {
        return defaultText;
    }
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtPlatform::Ask(const Question& question) {
    QuestionDialog dialog(question, Owner());
    if (ShowModal(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Answer();
}

FileChoice QtPlatform::OpenFileDialog(const FileDialogRequest& request) {
    return ShowFileDialog(request, QFileDialog::AcceptOpen);
}

FileChoice QtPlatform::SaveFileDialog(const FileDialogRequest& request) {
    return ShowFileDialog(request, QFileDialog::AcceptSave);
}

void QtPlatform::ShowHelp(const std::string& helpFile, const std::string& context) {
    ShowHelpDocument(helpFile, context);
}

void QtPlatform::ReportError(const std::string& text) {
    ShowBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPlatform::Terminate(int exitCode) {
    // At once: no further event is handled and no window is closed first. Every file the
    // program writes is complete and closed when its command returns, so only the standard
    // streams need flushing and the file dialogs' settings folder removing.
    std::fflush(nullptr);
    SessionSettingsFolder().reset();
    std::_Exit(exitCode);
}
