// The tests of what runs without widgets, on Qt's offscreen platform unless told otherwise,
// under a Qt Gui application object as the batch has: a widget made there ends the program.
#include <gtest/gtest.h>
#include <QGuiApplication>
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
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
