// Tenavex: a teaching simulator of the pharmacokinetics of atracurium.
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHashSeed>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Batch.h"
#include "app/Startup.h"
#include "cli/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "tenavex/Version.h"

namespace {

int UsageError(const std::string& error) {
    std::cerr << "tenavex: " << Printable(error) << '\n' << UsageText();
    return kExitUsage;
}

// Opens /dev/null on standard input, output and error where they are closed, so that no file
// the program opens later takes their numbers. Returns whether standard output was closed.
bool OpenClosedStandardFiles() {
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        outputClosed = outputClosed || fd == STDOUT_FILENO;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return outputClosed;
}

// Prints the text of --help or --version; a standard output that takes it not whole is said
// on standard error and fails.
int PrintText(std::string_view text, bool outputClosed) {
    const std::string reason = outputClosed ? std::strerror(EBADF) : WriteToStandardOutput(text);
    if (reason.empty()) {
        return kExitOk;
    }
    std::cerr << "tenavex: Cannot write standard output: " << reason << '\n';
    return kExitFailure;
}

// In a batch, standard error carries the warning and the program's messages alone: Qt's
// notes about its set-up (no runtime folder, fonts) are left out, its errors are not.
void BatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << '\n';
    }
}

void NameApplication() {
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCoreApplication::setApplicationVersion(kVersion);
}

}  // namespace

int main(int argc, char** argv) {
    const bool outputClosed = OpenClosedStandardFiles();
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
            return PrintText(HelpText(), outputClosed);
        case CommandLine::Action::Version:
            return PrintText(VersionText(kVersion), outputClosed);
        case CommandLine::Action::Batch: {
            // No window is ever shown: Qt's offscreen platform, whatever the desktop.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(BatchMessages);
            int programOnly = 1;  // Qt reads none of the batch's arguments
            // Pictures and PDFs need Qt Gui only: the batch makes no widget, and none can be
            // made without a QApplication.
            QGuiApplication application(programOnly, argv);
            NameApplication();
            return RunBatchProgram(line.batch, outputClosed);
        }
        case CommandLine::Action::Windows:
            break;
    }
    int programOnly = 1;  // every argument was the program's, and there is none
    QApplication application(programOnly, argv);
    NameApplication();
    return RunTenavex(application, line.lessonFile);
}
