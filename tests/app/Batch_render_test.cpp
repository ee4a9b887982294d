// The batch as the program runs it: on a Qt Gui application object, where no widget can be made
// (one made on the way ends this program) and no window is wanted.
#include "app/Batch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "display/ClinicalWarning.h"
#include "display/Layers.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class BatchOnQtGui : public ProgramStateTest {};

TEST_F(BatchOnQtGui, WritesEveryFileWithoutAWidgetOrAWindow) {
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
    const std::string b = (TempDir() / "run").string();
    const std::vector<std::vector<std::string>> batches{
        {"--batch",  "--set",      "marathe",       "--protocol",  "custom",
         "--log",    "--bmp",      b + ".bmp",      "--ascii",     b + ".txt",
         "--dbf",    b + ".dbf",   "--csv",         b + ".csv",    "--pdf",
         b + ".pdf", "--plot-pdf", b + ".plot.pdf", "--endpoints", b + ".tsv"},
        {"--batch", "--all", (TempDir() / "all").string()}};
    for (const auto& arguments : batches) {
        const CommandLine line = ParseCommandLine(arguments);
        ASSERT_TRUE(line.ok()) << line.error;
        std::ostringstream out;
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        EXPECT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
        EXPECT_EQ(err.str(), ClinicalWarningText());
    }
    EXPECT_TRUE(QGuiApplication::allWindows().isEmpty());
    for (const char* extension : {".bmp", ".txt", ".dbf", ".csv", ".pdf", ".plot.pdf", ".tsv"}) {
        EXPECT_FALSE(ReadFile(b + extension).empty()) << extension;
    }
    const QImage picture(QString::fromStdString(b + ".bmp"), "BMP");
    EXPECT_EQ(picture.size(), QSize(600, 400));
    // Every run's six files, the comparisons, the page and the endpoints.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(TempDir() / "all"),
                            fs::recursive_directory_iterator()),
              195);
}

// --plot-pdf writes the run's view as the Display window fits it: the picture with the strip of
// doses and rates under it, on one page of its own height.
TEST_F(BatchOnQtGui, PlotPdfIsTheViewOfItsRunWithTheStrip) {
    const fs::path name = TempDir() / "view.pdf";
    const CommandLine line = ParseCommandLine(
        {"--batch", "--set", "marathe", "--protocol", "bolus0.4", "--plot-pdf", name.string()});
    ASSERT_TRUE(line.ok()) << line.error;
    std::ostringstream out;
    std::ostringstream err;
    BatchPlatform batchPlatform(err);
    ASSERT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
    const std::string text = PdfText(name);
    for (const char* expected :
         {"Plot of Atracurium concentration", "Doses (mg/kg), rate (mg/kg/h)"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    const std::string page = "600 x " + std::to_string(static_cast<int>(ViewHeight(true, 0)));
    const std::string info = PdfInfo(name);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       " + page + " pts"), std::string::npos) << info;
}

// The batch reads no preferences: its files are the same for every user, whatever the user
// chose in the Display window, and it leaves the preferences file as it was.
TEST_F(BatchOnQtGui, ReadsNoPreferences) {
    const auto run = [this](const std::string& stem) {
        const std::string b = (TempDir() / stem).string();
        const CommandLine line =
            ParseCommandLine({"--batch", "--set", "marathe", "--protocol", "bolus0.4", "--bmp",
                              b + ".bmp", "--plot-pdf", b + ".pdf", "--pdf", b + ".handout.pdf"});
        EXPECT_TRUE(line.ok()) << line.error;
        std::ostringstream out;
        std::ostringstream err;
        BatchPlatform batchPlatform(err);
        EXPECT_EQ(RunBatch(line.batch, batchPlatform, out, err), kExitOk) << err.str();
        // The PDFs' creation time is the second they were made in, which two batches may not
        // share.
        const auto undated = [](const std::string& pdf) {
            static const std::regex date(R"(/CreationDate \(D:[^)]*\))");
            return std::regex_replace(pdf, date, "/CreationDate ()");
        };
        return std::vector<std::string>{ReadFile(b + ".bmp"), undated(ReadFile(b + ".pdf")),
                                        undated(ReadFile(b + ".handout.pdf"))};
    };
    const std::vector<std::string> plain = run("plain");
    const std::string kept =
        PreferencesText({true, Zoom::OfPercent(300), AxisChoice::Logarithmic, false});
    SavePreferences(ReadPreferencesText(kept));
    const std::vector<std::string> chosen = run("chosen");
    ASSERT_EQ(chosen.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(chosen[i] == plain[i]) << "file " << i << " differs";
    }
    EXPECT_EQ(ReadFile(*PreferencesPath()), kept);
}

}  // namespace
