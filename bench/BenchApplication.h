// The one application object that benchmarks of the windows need, whichever benchmark makes
// it first (Qt's offscreen platform unless told otherwise), and the one Display window they
// draw into.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "display/ui/DisplayWindow.h"

inline void EnsureBenchApplication() {
    static std::unique_ptr<QApplication> app;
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

inline TForm2& BenchDisplayWindow() {
    EnsureBenchApplication();
    static TForm2 window;
    return window;
}
