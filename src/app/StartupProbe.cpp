/*
 * Measures the start-up when TENAVEX_STARTUP_PROBE is set, from an event filter put on the
 * application as Qt constructs it. The filter waits for the first paint inside the warning dialog,
 * then prints the figures, accepts the dialog and closes the main screen. Zero timers link these
 * steps, so that each begins after the event handling that led to it has finished.
 */
#include "app/StartupProbe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/MainScreen.h"
#include "app/Warning.h"
#include "platform/qt/HelpViewer.h"

namespace {

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long StatusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the match exact, so a longer field name with the same beginning is
        // passed over.
        if (line.rfind(field + ":", 0) == 0) {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

class WarningShownProbe : public QObject {
  public:
    explicit WarningShownProbe(double launchSeconds) : launchSeconds_(launchSeconds) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && BtnBottomDlg != nullptr) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == BtnBottomDlg) {
                // Painting ends with the picture being put on the screen; the zero timer runs
                // once that is done.
                done_ = true;
                QTimer::singleShot(0, this, [this] { Finish(); });
            }
        }
        // False lets the paint go on to its widget; the filter just watches.
        return false;
    }

  private:
    void Finish() {
        std::printf("%s\n", StartupProbeLine(launchSeconds_).c_str());
        std::fflush(stdout);
        BtnBottomDlg->accept();
        QTimer::singleShot(0, [] {
            if (Screen1Form != nullptr) {
                Screen1Form->close();
            }
        });
    }

    double launchSeconds_;
    bool done_ = false;
};

void InstallStartupProbe() {
    const char* launch = std::getenv("TENAVEX_STARTUP_PROBE");
    if (launch == nullptr || *launch == '\0') {
        return;
    }
    auto* probe = new WarningShownProbe(std::strtod(launch, nullptr));
    // The application owns the probe and deletes it with its other children.
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace

std::string StartupProbeLine(double launchSeconds) {
    // The launch time comes from another process, so both must be wall-clock times: launched at
    // 1000.25 and shown at 1000.75 gives 500.0 ms.
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    char line[160];
    std::snprintf(line, sizeof line, "tenavex-startup: shown_ms=%.1f rss_kib=%ld peak_kib=%ld",
                  (now - launchSeconds) * 1000, StatusKib("VmRSS"), StatusKib("VmHWM"));
    const QString help = FindHelpDocument();
    return std::string(line) + " help=" + (help.isEmpty() ? "none" : help.toStdString());
}

Q_COREAPP_STARTUP_FUNCTION(InstallStartupProbe)
