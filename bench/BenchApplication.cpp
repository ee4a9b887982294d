#include "BenchApplication.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace {

// Not function-local statics: those are destroyed at exit, after the state the window's
// destructor still needs (the application, the accessibility layer).
std::unique_ptr<QApplication> app;
std::unique_ptr<TForm2> window;

}  // namespace

void EnsureBenchApplication() {
    if (QCoreApplication::instance() == nullptr) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        static int argc = 1;
        static char name[] = "tenavex_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
}

TForm2& BenchDisplayWindow() {
    EnsureBenchApplication();
    if (!window) {
        window = std::make_unique<TForm2>();
    }
    return *window;
}

void ReleaseBenchApplication() {
    window.reset();
    app.reset();
}
