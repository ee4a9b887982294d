// Tenavex: a teaching simulator of the pharmacokinetics of atracurium.
#include <QApplication>
#include <QByteArray>
#include <QHashSeed>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/Batch.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "platform/qt/QtPlatform.h"
#include "tenavex/Version.h"

namespace {

int UsageError(const std::string& error) {
    std::cerr << "tenavex: " << error << '\n' << UsageText();
    return kExitUsage;
}

// In a batch, standard error carries the warning and the program's messages alone: Qt's
// notes about its set-up (no runtime folder, fonts) are left out, its errors are not.
void BatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << '\n';
    }
}

void NameApplication() {
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(kVersion);
}

}  // namespace

int main(int argc, char** argv) {
    // A save onto a pipe whose reader has gone, or beyond the file size limit, fails like any
    // other write and is reported, instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt's hashes iterate in the same order in every process, so that the PDF files (whose
    // embedded fonts follow a hash) come out the same from the windows and the batch.
    QHashSeed::setDeterministicGlobalSeed();
    // The arguments are read before any application object exists, so that --help and
    // --version need no display.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.ok()) {
        return UsageError(line.error);
    }
    switch (line.action) {
        case CommandLine::Action::Help:
            std::cout << HelpText();
            return kExitOk;
        case CommandLine::Action::Version:
            std::cout << VersionText(kVersion);
            return kExitOk;
        case CommandLine::Action::Batch: {
            // No window is ever shown: Qt's offscreen platform, whatever the desktop.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(BatchMessages);
            int programOnly = 1;  // Qt reads none of the batch's arguments
            QApplication application(programOnly, argv);
            NameApplication();
            return RunBatchProgram(line.batch);
        }
        case CommandLine::Action::Windows:
            break;
    }
    QApplication application(argc, argv);
    // Qt takes its own options (-platform, -style ...); anything else is not the program's.
    const QStringList rest = QApplication::arguments();
    if (rest.size() > 1) {
        return UsageError("unexpected argument '" + rest[1].toStdString() + "'");
    }
    NameApplication();
    return RunTenavex(application);
}
