#include "platform/qt/HelpViewer.h"

#include <QApplication>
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
#include "platform/qt/Desktop.h"
#include "platform/qt/Look.h"
#include "protocols/ProgramState.h"

namespace {

QStringList& OverriddenPath() {
    return programState.windowSide.helpSearchPath;
}

// The help window, made when first needed and reused; it goes before the application does.
QWidget* Window() {
    return static_cast<QWidget*>(programState.windowSide.helpWindow);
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
        // The page's links and the words it writes in the plot's colours are coloured for a
        // white page.
        SetBlackOnLight(browser);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        CloseOnEscape(window, [window] { window->close(); });
        KeepOnScreenWhenShown(window);
        programState.windowSide.helpWindow = window;
        qAddPostRoutine(DeleteFirstUseWindows);
    }
    return Window()->findChild<QTextBrowser*>("HelpBrowser");
}

bool IsKnownTopic(const std::string& context) {
    static const std::array<std::string, 11> topics{"about",     "print",   "save",   "schedule",
                                                    "decrement", "compare", "custom", "tests",
                                                    "block",     "sets",    "lessons"};
    for (const auto& topic : topics) {
        if (topic == context) {
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList HelpSearchPathFor(const QString& programDir) {
    return {QDir::cleanPath(programDir + "/../share/tenavex"),
            QDir::cleanPath(programDir + "/help")};
}

QStringList HelpSearchPath() {
    if (!OverriddenPath().isEmpty()) {
        return OverriddenPath();
    }
    return HelpSearchPathFor(QCoreApplication::applicationDirPath());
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

QWidget* HelpWindow() {
    return Window();
}

QTextBrowser* HelpBrowser() {
    return Window() == nullptr ? nullptr : Browser();
}

void ShowHelpDocument(const std::string& helpFile, const std::string& context) {
    // The commands name the help file by its old bare name; it stands for our document.
    const bool known =
        QString::fromStdString(helpFile).compare(kHelpFile, Qt::CaseInsensitive) == 0;
    const QString document = known ? FindHelpDocument() : QString();
    if (document.isEmpty()) {
        QStringList folders;
        for (const QString& folder : HelpSearchPath()) {
            folders << QDir::toNativeSeparators(folder);
        }
        platform().ShowMessage("Cannot show the help file " + helpFile + ": " +
                               (known ? std::string(kHelpDocumentName) + " was not found in " +
                                            folders.join(" or ").toStdString() + "."
                                      : std::string("there is no such help file.")));
        return;
    }
    QTextBrowser* browser = Browser();
    QWidget* window = Window();

    // A help command of a modal dialog (the warning at start-up) would open a window that the
    // dialog blocks: it then opens modal itself, over the dialog, until it is closed.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality =
        modal != nullptr && modal != window ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() != modality) {
        window->hide();  // the modality of a shown window cannot change
        window->setWindowModality(modality);
    }

    QUrl url = QUrl::fromLocalFile(document);
    // An unknown topic opens the contents, as does an empty context.
    const bool topic = IsKnownTopic(context);
    if (topic) {
        url.setFragment(QString::fromStdString(context));
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (browser->source().adjusted(QUrl::RemoveFragment) == QUrl::fromLocalFile(document)) {
        browser->reload();  // the document may have been replaced since it was last shown
    }
    browser->setSource(url);
    if (topic) {
        browser->scrollToAnchor(url.fragment());
    } else {
        browser->verticalScrollBar()->setValue(0);
    }
}
