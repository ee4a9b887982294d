// Runs one test of this test program again in a program of its own, on an offscreen screen
// of another size and scale factor, for the windows' fit on screens other than the default.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

struct OtherScreen {
    QSize size;    // in device pixels
    double scale;  // QT_SCALE_FACTOR
};

inline void PrintTo(const OtherScreen& screen, std::ostream* out) {
    *out << screen.size.width() << " x " << screen.size.height() << " at scale " << screen.scale;
}

// The screens a window's fit is tried on besides the default one: a 1024 x 768 screen as it
// is and at a scale of 2 (a HiDPI laptop), and the smallest one, 640 x 480.
inline std::vector<OtherScreen> SmallerScreens() {
    return {{{1024, 768}, 1}, {{1024, 768}, 2}, {{640, 480}, 1}};
}

// Runs the test (its full name, "Suite.Name") on the screen; the assertion fails unless the
// test ran there and passed.
inline ::testing::AssertionResult PassesOnScreen(const char* test, const OtherScreen& screen) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return ::testing::AssertionFailure() << "no temporary folder";
    }
    const QString config = folder.filePath("screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return ::testing::AssertionFailure() << "cannot write " << config.toStdString();
    }
    file.write(QStringLiteral(R"({"screens": [{"name": "other", "x": 0, "y": 0, "width": %1, )"
                              R"("height": %2}]})")
                   .arg(screen.size.width())
                   .arg(screen.size.height())
                   .toUtf8());
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test is run whole whatever shard or report this run has.
    for (const char* own :
         {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"}) {
        environment.remove(own);
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    environment.insert("QT_SCALE_FACTOR", QString::number(screen.scale));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + test});
    const bool finished = program.waitForFinished(60000);
    const std::string output = program.readAll().toStdString();
    if (!finished || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0 ||
        output.find("[  PASSED  ] 1 test.") == std::string::npos) {
        return ::testing::AssertionFailure() << test << " failed:\n" << output;
    }
    return ::testing::AssertionSuccess();
}
