// The GUI tests run on Qt's offscreen platform unless told otherwise, so that they need no
// display; ctest sets the same, but a test program started by hand must work too.
#include <gtest/gtest.h>
#include <QApplication>
#include <QHashSeed>
#include <cstdlib>

#include "support/ScratchConfig.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Qt's hashes iterate as in the program, so that the PDF files made here (whose embedded
    // fonts follow a hash) are byte for byte those the program writes.
    QHashSeed::setDeterministicGlobalSeed();
    // No test reaches the user's preferences, nor a program the tests start.
    const ScratchConfigHome configHome;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
