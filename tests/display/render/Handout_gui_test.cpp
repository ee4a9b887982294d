// The handout's layout, read back from the PDF with poppler's word boxes: the clinical warning
// whole, no text over another, everything inside the margins, the footer at the foot of every
// page, each number on the line of its unit, and a long schedule or endpoints table carried on
// to the next page instead of cut. For every handout --all writes and for the runs that make
// the longest handouts.
#include "display/render/Handout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/ClinicalWarning.h"
#include "display/EndpointsTable.h"
#include "display/Layers.h"
#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"
#include "tenavex/Version.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMargin = 42;       // points, as the handout keeps on every side
constexpr double kTolerance = 0.01;  // points: lines set one under the other touch exactly

// Text as a reader searches it: ligatures and no-break spaces as plain letters and spaces,
// every run of white space one space.
std::string Normalised(const std::string& text) {
    return QString::fromStdString(text)
        .normalized(QString::NormalizationForm_KC)
        .simplified()
        .toStdString();
}

struct Word {
    double x0, y0, x1, y1;
    std::string text;
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;  // in the order they are drawn
};

std::string Unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
            text.replace(at, std::string(entity).size(), plain);
        }
    }
    return text;
}

// The pages of a PDF with the box of every word, from pdftotext -bbox.
std::vector<Page> Pages(const fs::path& pdf) {
    QProcess process;
    process.start("pdftotext", {"-q", "-bbox", QString::fromStdString(pdf.string()), "-"});
    process.waitForFinished(30000);
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression element(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
        R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Page> pages;
    for (auto match = element.globalMatch(xml); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back({m.captured(3).toDouble(), m.captured(4).toDouble(),
                                          m.captured(5).toDouble(), m.captured(6).toDouble(),
                                          Unescaped(m.captured(7).toStdString())});
        }
    }
    return pages;
}

std::string Describe(const Word& w) {
    return "'" + w.text + "' [" + std::to_string(w.x0) + ", " + std::to_string(w.y0) + " - " +
           std::to_string(w.x1) + ", " + std::to_string(w.y1) + "]";
}

bool Intersect(const Word& a, const Word& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kTolerance &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kTolerance;
}

// The words of the pages line by line, from the top down and each line from the left, a line
// a table row whatever the order of its cells; each line normalised.
std::string Lines(const std::vector<Page>& pages) {
    std::string text;
    for (const Page& page : pages) {
        // The words of a line stand on the same baseline, their tops alike.
        const auto line = [](const Word& w) { return std::lround(w.y0 * 4); };
        std::vector<Word> words = page.words;
        std::sort(words.begin(), words.end(), [&](const Word& a, const Word& b) {
            return line(a) != line(b) ? line(a) < line(b) : a.x0 < b.x0;
        });
        std::string current;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0 && line(words[i]) != line(words[i - 1])) {
                text += Normalised(current) + '\n';
                current.clear();
            }
            current += ' ' + words[i].text;
        }
        text += Normalised(current) + '\n';
    }
    return text;
}

// The sentences of the clinical warning.
std::vector<std::string> WarningSentences() {
    std::vector<std::string> sentences;
    const QString warning = QString::fromStdString(Normalised(ClinicalWarningText()));
    for (const QString& s : warning.split(QRegularExpression(R"((?<=[.:]) )"))) {
        sentences.push_back(s.toStdString());
    }
    return sentences;
}

// A number and a unit after it, drawn one after the other, stand on one line.
void ExpectUnitsOnTheLineOfTheirNumbers(const std::vector<Page>& pages) {
    static const QRegularExpression number(R"(^-?\d+(\.\d+)?$)");
    static const QRegularExpression unit(R"(^(mg/kg/h|mg/kg|mg/l|mg|kg|l|/min|min|h|%)[,.;:)]*$)");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<Word>& words = pages[p].words;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (number.match(QString::fromStdString(words[i].text)).hasMatch() &&
                unit.match(QString::fromStdString(words[i + 1].text)).hasMatch()) {
                EXPECT_NEAR(words[i].y0, words[i + 1].y0, 0.5)
                    << "page " << p + 1 << ": " << Describe(words[i]) << " "
                    << Describe(words[i + 1]);
            }
        }
        if (p + 1 < pages.size() && !words.empty() && !pages[p + 1].words.empty()) {
            // Nor does a page end between them.
            EXPECT_FALSE(
                number.match(QString::fromStdString(words.back().text)).hasMatch() &&
                unit.match(QString::fromStdString(pages[p + 1].words.front().text)).hasMatch());
        }
    }
}

// Everything that makes a handout sound, and the texts it must hold whole, each on one line.
void ExpectSoundHandout(const fs::path& pdf, const std::vector<std::string>& holds) {
    const std::vector<Page> pages = Pages(pdf);
    ASSERT_FALSE(pages.empty()) << pdf;

    // Every sentence of the warning, every text that must not be cut.
    const std::string text = Normalised(PdfText(pdf));
    for (const std::string& sentence : WarningSentences()) {
        EXPECT_NE(text.find(sentence), std::string::npos) << sentence << "\n" << text;
    }
    // Searchable as written: no ligature stands for its letters.
    const QString written = QString::fromStdString(PdfText(pdf)).simplified();
    static const QRegularExpression ligature(R"([\x{FB00}-\x{FB06}])");
    EXPECT_FALSE(written.contains(ligature)) << written.toStdString();
    EXPECT_TRUE(written.contains("effect")) << written.toStdString();
    // Each of those on one line.
    const std::string lines = Lines(pages);
    for (const std::string& whole : holds) {
        EXPECT_NE(lines.find(Normalised(whole)), std::string::npos) << whole << "\n" << lines;
    }

    const std::size_t count = pages.size();
    for (std::size_t p = 0; p < count; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1) + " of " + std::to_string(count));
        const Page& page = pages[p];
        EXPECT_NEAR(page.width, 595, 1);  // A4 portrait
        EXPECT_NEAR(page.height, 842, 1);
        const std::vector<Word>& words = page.words;
        ASSERT_FALSE(words.empty());
        for (const Word& w : words) {
            EXPECT_TRUE(w.x0 >= kMargin - kTolerance && w.x1 <= page.width - kMargin + kTolerance &&
                        w.y0 >= kMargin - kTolerance && w.y1 <= page.height - kMargin + kTolerance)
                << Describe(w);
        }

        // The footer: its line below every other text of the page.
        std::size_t made = 0;
        while (made + 1 < words.size() &&
               !(words[made].text == "Made" && words[made + 1].text == "with" &&
                 words[made].y0 > page.height / 2)) {
            ++made;
        }
        ASSERT_LT(made + 1, words.size()) << "no footer";
        const double footerTop = words[made].y0;
        std::string footer;
        for (const Word& w : words) {
            if (std::abs(w.y0 - footerTop) < 0.5) {
                footer += (footer.empty() ? "" : " ") + w.text;
            } else {
                EXPECT_LE(w.y1, footerTop + kTolerance) << Describe(w) << " under the footer";
            }
        }
        std::string expected = std::string("Made with Tenavex ") + kVersion + " on ";
        EXPECT_EQ(footer.find(expected), 0u) << footer;
        if (count > 1) {
            expected = "Page " + std::to_string(p + 1) + " of " + std::to_string(count);
            EXPECT_NE(footer.find(expected), std::string::npos) << footer;
        }

        // No text over another. The plot's own texts (its subscripts and superscripts touch)
        // count as one box: those drawn after the title (the large words) and before the
        // parameter set.
        std::vector<Word> others;
        Word plot{1e9, 1e9, -1e9, -1e9, "the plot"};
        bool inPlot = p == 0;
        for (const Word& w : words) {
            const bool title = w.y1 - w.y0 > 15;  // 14 points, the rest 8 or 9
            if (w.text == "Parameter") {
                inPlot = false;
            }
            if (inPlot && !title) {
                plot = {std::min(plot.x0, w.x0), std::min(plot.y0, w.y0), std::max(plot.x1, w.x1),
                        std::max(plot.y1, w.y1), plot.text};
            } else {
                others.push_back(w);
            }
        }
        if (p == 0) {
            EXPECT_FALSE(inPlot) << "no parameter set after the plot";
            others.push_back(plot);
        }
        for (std::size_t i = 0; i < others.size(); ++i) {
            for (std::size_t j = i + 1; j < others.size(); ++j) {
                EXPECT_FALSE(Intersect(others[i], others[j]))
                    << Describe(others[i]) << " and " << Describe(others[j]);
            }
        }
    }
    ExpectUnitsOnTheLineOfTheirNumbers(pages);
}

class HandoutLayout;

// A way to a handout, and the texts it must show whole.
struct Made {
    fs::path pdf;
    std::vector<std::string> holds;
};

struct HandoutCase {
    std::string name;
    std::function<Made(HandoutLayout&)> make;
};

void PrintTo(const HandoutCase& c, std::ostream* out) {
    *out << c.name;
}

class HandoutLayout : public ProgramStateTest, public ::testing::WithParamInterface<HandoutCase> {
  public:
    // The handout of the run on view, as Export handout writes it, with the run's constants
    // and schedule and the endpoints' names to be found whole in it.
    Made Written() {
        const fs::path pdf = TempDir() / "handout.pdf";
        form.WriteHandout(pdf.string());
        Made made{pdf, EndpointsCaptions()};
        const TRun* run = form.CurrentRun();
        EXPECT_NE(run, nullptr);
        if (run != nullptr) {
            const RunConstants& k = run->constants;
            const std::pair<const char*, double> constants[] = {
                {"v1", k.v1},   {"v2", k.v2},   {"v3", k.v3},   {"k12", k.k12}, {"k21", k.k21},
                {"k10", k.k10}, {"k20", k.k20}, {"k1e", k.k1e}, {"ke0", k.ke0}};
            for (const auto& [name, value] : constants) {
                made.holds.push_back(std::string(name) + " = " + ShortNumber(value, 8) +
                                     (name[0] == 'v' ? " l" : " /min"));
            }
            for (const std::string& line : ScheduleLines(*run)) {
                made.holds.push_back(line);
            }
        }
        return made;
    }

    void Hold() { form.findChild<QAction*>("Hold")->trigger(); }

    // Loads the Custom set from a file with constants of eight decimals.
    void LoadLongCustomSet() {
        const std::string ini = WriteFile(
            "LONG.INI",
            "[constants]\r\nv1 = 12.34567891\r\nv2 = 123.45678912\r\nv3 = 0.00012345\r\n"
            "k10 = 0.12345678\r\nk12 = 0.23456789\r\nk21 = 0.03456789\r\nk20 = 0.00456789\r\n"
            "k1e = 0.00056789\r\nke0 = 0.14567891\r\n");
        script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName}, {true, ini});
        LoadDataSet(kCustom);
    }

  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        SetResultDisplay(&form);
    }
    void TearDown() override {
        form.hide();
        ProgramStateTest::TearDown();
    }

    TForm2 form;
};

// A schedule of changes every few minutes from minute 0, boluses and rates varying.
TProtocolSchedule Schedule(int changes) {
    TProtocolSchedule schedule{};
    const int every = std::max(1, 120 / changes);
    for (int i = 0; i < changes; ++i) {
        TProtocolStep& step =
            schedule[static_cast<std::size_t>(i) * static_cast<std::size_t>(every)];
        step.changed = true;
        step.bolus = kPatientWeightKg * 0.05 * (i % 4);
        step.rate = kPatientWeightKg * (0.125 * (i % 9));
    }
    return schedule;
}

std::vector<HandoutCase> Cases() {
    std::vector<HandoutCase> cases;
    for (const int changes : {20, 60, 120}) {
        cases.push_back(
            {"schedule_of_" + std::to_string(changes) + "_changes", [changes](HandoutLayout& t) {
                 RunCustomProtocol(Schedule(changes));
                 Made made = t.Written();
                 if (changes > 20) {
                     // More than a page of it, begun on the first page and continued.
                     made.holds.push_back("Protocol: Custom protocol. (continued)");
                 }
                 return made;
             }});
    }
    cases.push_back({"three_held_runs", [](HandoutLayout& t) {
                         LoadDataSet(kMarathe);
                         RunPreset(kSingleDosePreset);
                         t.Hold();
                         RunMultipleDoses();
                         t.Hold();
                         LoadDataSet(kAlternateHull);
                         RunTwoDoses();
                         t.Hold();
                         LoadDataSet(kDefaultHull);
                         RunCustomProtocol(Schedule(20));
                         Made made = t.Written();
                         made.holds.push_back("run current A B C");
                         return made;
                     }});
    cases.push_back({"custom_set", [](HandoutLayout& t) {
                         t.LoadLongCustomSet();
                         RunMultipleDoses();
                         return t.Written();
                     }});
    cases.push_back({"custom_set_held_beside_marathe", [](HandoutLayout& t) {
                         LoadDataSet(kMarathe);
                         RunMultipleDoses();
                         t.Hold();
                         t.LoadLongCustomSet();
                         RunCustomProtocol(Schedule(60));
                         return t.Written();
                     }});
    return cases;
}

TEST_P(HandoutLayout, KeepsTheWarningWholeAndNoTextOverAnother) {
    const Made made = GetParam().make(*this);
    ExpectSoundHandout(made.pdf, made.holds);
}

INSTANTIATE_TEST_SUITE_P(Handouts, HandoutLayout, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HandoutCase>& paramInfo) {
                             std::string name = paramInfo.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// Every handout --all writes, as the program built writes them.
class HandoutsOfAll : public ProgramStateTest {};

TEST_F(HandoutsOfAll, KeepTheWarningWholeAndNoTextOverAnother) {
    const fs::path folder = TempDir() / "all";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    process.setProcessEnvironment(environment);
    const fs::path program =
        fs::path(BuildCacheEntry("Tenavex_BINARY_DIR")) / "src" / "app" / "tenavex";
    process.start(QString::fromStdString(program.string()),
                  {"--batch", "--all", QString::fromStdString(folder.string())});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << process.readAllStandardError().toStdString();
    // Each set's handouts in its folder, and the comparisons of the three sets.
    std::size_t handouts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".pdf") {
            SCOPED_TRACE(entry.path().lexically_relative(folder).string());
            ExpectSoundHandout(entry.path(), EndpointsCaptions());
            ++handouts;
        }
    }
    EXPECT_EQ(handouts, 40u);
}

TEST(HandoutSchedule, ListsEveryChangeOrTheTarget) {
    TRun run;
    run.protocol = kCustomProtocol;
    for (int m = 0; m < 120; ++m) {
        run.dosing.changes.push_back({static_cast<double>(m), 7, 35});
    }
    std::vector<std::string> lines = ScheduleLines(run);
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_EQ(lines[0], "Minute 0: bolus 0.1 mg/kg, infusion 0.5 mg/kg/h");
    EXPECT_EQ(lines[119], "Minute 119: bolus 0.1 mg/kg, infusion 0.5 mg/kg/h");

    run.protocol = kConstantConcentration;
    run.dosing.targetMgPerL = 2.5;
    lines = ScheduleLines(run);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Constant concentration: target 2.5 mg/l, starting with 0.1 mg/kg and a new rate "
              "every minute.");
}

// A title that wraps, its break moved across every space: a number never ends a line whose
// next begins with its unit.
class HandoutUnits : public ProgramStateTest {};

TEST_F(HandoutUnits, ANumberIsNeverBrokenFromItsUnit) {
    const fs::path pdf = TempDir() / "units.pdf";
    for (int padding = 0; padding < 48; ++padding) {
        SCOPED_TRACE(padding);
        HandoutContent content;
        content.title = "Tenavex - " + QString(padding, 'x') +
                        " - a bolus of 0.6 mg/kg, 1 mg/kg/h, 0.05 /min, 2 l and 25 % at 3 min";
        content.version = "1";
        content.date = "today";
        const QByteArray bytes = HandoutPdf(content);
        QFile file(QString::fromStdString(pdf.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        const std::vector<Page> pages = Pages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        ExpectUnitsOnTheLineOfTheirNumbers(pages);
    }
}

}  // namespace
