/*
 * Finds the help document in a list of folders and shows it in one reused browser window, at a
 * known topic or at the top. ShowHelpDocument asks FindHelpDocument for the first readable copy
 * along HelpSearchPath, and only then lets Browser make or fetch the window. The folder override
 * and the window pointer are statics shared by these functions without a lock, so they belong to
 * the GUI thread.
 */
#include "platform/HelpViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

#include "platform/Platform.h"

namespace {

QStringList& OverriddenPath() {
    static QStringList folders;
    return folders;
}

// The help window, made when first needed and reused; it goes before the application does.
QWidget*& Window() {
    static QWidget* window = nullptr;
    return window;
}

void DeleteHelpWindow() {
    delete Window();
    // Cleared so that HelpBrowser then gives null, not a dangling pointer.
    Window() = nullptr;
}

QTextBrowser* Browser() {
    if (Window() == nullptr) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setObjectName("HelpWindow");
        window->setWindowTitle("Tenavex Help");
        window->resize(720, 600);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName("HelpBrowser");
        browser->setOpenExternalLinks(false);
        browser->setOpenLinks(true);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        Window() = window;
        // The window has no parent to delete it. Registered in this branch, so once for each
        // window made.
        qAddPostRoutine(DeleteHelpWindow);
    }
    return Window()->findChild<QTextBrowser*>("HelpBrowser");
}

bool IsKnownTopic(const std::string& context) {
    static const std::array<std::string, 3> topics{"about", "print", "save"};
    for (const auto& topic : topics) {
        if (topic == context) {
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList HelpSearchPath() {
    // An empty override counts as none, so setting an empty list brings the default folders back.
    if (!OverriddenPath().isEmpty()) {
        return OverriddenPath();
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    // For a program in /usr/bin this gives /usr/share/tenavex, then /usr/bin/help; the first
    // folder with a readable document wins.
    return {QDir::cleanPath(programDir + "/../share/tenavex"), programDir + "/help"};
}

void SetHelpSearchPath(const QStringList& folders) {
    OverriddenPath() = folders;
}

QString FindHelpDocument() {
    for (const QString& folder : HelpSearchPath()) {
        const QFileInfo candidate(QDir(folder), kHelpDocumentName);
        if (candidate.isFile() && candidate.isReadable()) {
            return candidate.absoluteFilePath();
        }
    }
    return {};
}

QTextBrowser* HelpBrowser() {
    // Browser would make the window, and a mere query must not.
    return Window() == nullptr ? nullptr : Browser();
}

void ShowHelpDocument(const std::string& helpFile, const std::string& context) {
    // The commands name the help file by its old bare name; it stands for our document.
    const QString document = QString::fromStdString(helpFile).compare(
                                 "QUORVANE.HLP", Qt::CaseInsensitive) == 0
                                 ? FindHelpDocument()
                                 : QString();
    // Reached for any other file name as well as for a missing document, and before Browser, so a
    // failure opens no empty window.
    if (document.isEmpty()) {
        platform().ShowMessage("Cannot find the help file " + helpFile + ".");
        return;
    }
    QTextBrowser* browser = Browser();
    QUrl url = QUrl::fromLocalFile(document);
    // An unknown topic opens the contents, as does an empty context.
    const bool topic = IsKnownTopic(context);
    if (topic) {
        url.setFragment(QString::fromStdString(context));
    }
    QWidget* window = Window();
    window->show();
    window->raise();
    window->activateWindow();
    // Compared without the fragment, since the source may still carry the last topic. setSource
    // alone would not read the same file again.
    if (browser->source().adjusted(QUrl::RemoveFragment) == QUrl::fromLocalFile(document)) {
        browser->reload();  // the document may have been replaced since it was last shown
    }
    browser->setSource(url);
    if (topic) {
        // Scrolled explicitly, so asking for the same topic again returns to it after the user has
        // scrolled away.
        browser->scrollToAnchor(url.fragment());
    } else {
        browser->verticalScrollBar()->setValue(0);
    }
}
