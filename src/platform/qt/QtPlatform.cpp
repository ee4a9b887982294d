#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/HelpViewer.h"
#include "platform/qt/Modal.h"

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
    return ShowModal(box);
}

FileChoice ShowFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(Owner(), Text(request.title), QDir::currentPath());
    dialog.setAcceptMode(mode);
    // Both dialogs take any name typed in, also one that does not exist: the open dialog's
    // callers say themselves when the file is not there.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptOpen) {
        // Native open dialogs (GTK, the desktop portal) insist on an existing file.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    } else {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!request.initialName.empty()) {
        dialog.selectFile(Text(request.initialName));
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
    if (ShowModal(dialog) != QDialog::Accepted) {
        return defaultText;
    }
    return dialog.textValue().toStdString();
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
    // streams need flushing.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
