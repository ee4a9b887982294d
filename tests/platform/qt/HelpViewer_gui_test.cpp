/*
 * Checks the help viewer from outside: how the document is found, where the window opens for a
 * context, and what the shown page says. The fixture points the search path at the copy in the
 * build tree; tests then call ShowHelpDocument and read the outcome through HelpWindow and
 * HelpBrowser. The window can outlive a test and is merely hidden at its end, so a test can't
 * assume that it is null or has its first size. Helpers walk the browser's QTextDocument rather
 * than the HTML source, so they judge what Qt made of the page.
 */
#include "platform/qt/HelpViewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/OtherScreen.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The copy of the help document that the build puts next to the program.
fs::path BuiltHelpDocument() {
    // The path starts from the folder of the running test program, not from the working directory,
    // so the tests can be started from anywhere.
    return fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "src" / "app" /
           "help" / kHelpDocumentName;
}

// An anchor may sit in the block's character format, in its block format or on a piece of text
// inside it, so all three are searched. The fragments alone would miss an anchor on a block
// without text, which has no fragments.
bool HasAnchor(const QTextDocument& document, const QString& name) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.charFormat().anchorNames().contains(name) ||
            block.blockFormat().property(QTextFormat::AnchorName).toString() == name) {
            return true;
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(name)) {
                return true;
            }
        }
    }
    return false;
}

// Gives each test the built document as the one to be found, and puts the default search path back
// afterwards so that no test inherits another's folders.
class HelpViewerTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        document = BuiltHelpDocument();
        // A fatal failure here makes googletest skip the test body, so a missing document shows up
        // as this message and not as a string of later failures.
        ASSERT_TRUE(fs::exists(document)) << document << " is missing from the build tree";
        SetHelpSearchPath({QString::fromStdString(document.parent_path().string())});
    }
    void TearDown() override {
        SetHelpSearchPath({});
        // Null when no test in this process has opened the window yet.
        if (HelpWindow() != nullptr) {
            HelpWindow()->hide();
        }
        ProgramStateTest::TearDown();
    }

    fs::path document;
};

// One context passed to ShowHelpDocument and the place expected for it. The name becomes the end
// of the test's name, so it must be unique and free of spaces, unlike the context "no such topic".
struct Topic {
    const char* name;
    const char* context;
    const char* fragment;  // where the help window opens; empty for the contents
};
// googletest finds this overload by argument-dependent lookup and uses it to describe the
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const Topic& topic, std::ostream* out) {
    *out << "context \"" << topic.context << "\"";
}

class HelpTopicTest : public HelpViewerTest, public ::testing::WithParamInterface<Topic> {};

TEST_P(HelpTopicTest, OpensTheHelpWindowAtTheTopic) {
    const Topic topic = GetParam();
    ShowHelpDocument("QUORVANE.HLP", topic.context);

    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    const QUrl shown = browser->source();
    // The fragment is taken off to compare the file alone. The expected path is made canonical
    // because BuiltHelpDocument leaves a ".." in it, which would make equal files compare as
    // different URLs.
    EXPECT_EQ(shown.adjusted(QUrl::RemoveFragment),
              QUrl::fromLocalFile(QString::fromStdString(fs::canonical(document).string())));
    EXPECT_EQ(shown.fragment(), topic.fragment);
    if (*topic.fragment != '\0') {
        EXPECT_TRUE(HasAnchor(*browser->document(), topic.fragment))
            << "the help document has no anchor " << topic.fragment;
        // Shows that HasAnchor can also say no; otherwise the check above would prove nothing.
        EXPECT_FALSE(HasAnchor(*browser->document(), "no-such-anchor"));
    } else {
        // Without a fragment the page must stand at its very top.
        EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    }
}

// The last entry pins down the fallback: an unknown context opens the contents, with no fragment,
// instead of failing.
INSTANTIATE_TEST_SUITE_P(Commands, HelpTopicTest,
                         ::testing::Values(Topic{"about", "about", "about"},  // warning, About
                                           Topic{"print", "print", "print"},  // Print Options
                                           Topic{"save", "save", "save"},     // Display window
                                           Topic{"schedule", "schedule", "schedule"},  // editor
                                           Topic{"decrement", "decrement", "decrement"},
                                           Topic{"compare", "compare", "compare"},  // endpoints
                                           Topic{"custom", "custom", "custom"},     // constants
                                           Topic{"tests", "tests", "tests"},        // test screens
                                           Topic{"block", "block", "block"},        // target block
                                           Topic{"lessons", "lessons", "lessons"},  // lessons
                                           Topic{"contents", "", ""},  // Help, Contents
                                           Topic{"unknown", "no such topic", ""}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(HelpViewerTest, EveryLinkOfTheDocumentLeadsToATopicInIt) {
    ShowHelpDocument("QUORVANE.HLP", "");
    ASSERT_NE(HelpBrowser(), nullptr);
    const QTextDocument& shown = *HelpBrowser()->document();
    int links = 0;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A named target is an anchor too but has no href, so it is not a link to follow.
            if (!format.isAnchor() || format.anchorHref().isEmpty()) {
                continue;
            }
            ++links;
            const QString href = format.anchorHref();
            // The rest of the loop relies on the leading '#': mid(1) below drops it to get the
            // bare anchor name.
            ASSERT_TRUE(href.startsWith('#')) << href.toStdString() << " leaves the document";
            EXPECT_TRUE(HasAnchor(shown, href.mid(1))) << href.toStdString() << " leads nowhere";
        }
    }
    // A page without links would pass the loop unnoticed, so at least one is required.
    EXPECT_GT(links, 0);
}

TEST_F(HelpViewerTest, TopicsFarDownTheDocumentAreScrolledTo) {
    ShowHelpDocument("QUORVANE.HLP", "");
    ASSERT_NE(HelpWindow(), nullptr);
    // A small window makes the page taller than its view, so that reaching the topic needs
    // scrolling.
    HelpWindow()->resize(600, 400);
    ShowHelpDocument("QUORVANE.HLP", "print");
    const int atPrint = HelpBrowser()->verticalScrollBar()->value();
    EXPECT_GT(atPrint, 0);
    ShowHelpDocument("QUORVANE.HLP", "");
    EXPECT_EQ(HelpBrowser()->verticalScrollBar()->value(), 0);
    ShowHelpDocument("QUORVANE.HLP", "print");
    // Coming back from the top must land on the same spot as the first time, so the position
    // depends on the topic and not on where the view stood.
    EXPECT_EQ(HelpBrowser()->verticalScrollBar()->value(), atPrint);
}

TEST_F(HelpViewerTest, TheHelpFileNameIsMatchedWithoutRegardToCase) {
    ShowHelpDocument("quorvane.hlp", "save");
    ASSERT_NE(HelpBrowser(), nullptr);
    EXPECT_EQ(HelpBrowser()->source().fragment(), "save");
}

TEST_F(HelpViewerTest, AMissingDocumentIsReportedInAMessage) {
    const fs::path empty = TempDir();
    // Replaces the path set by the fixture with a folder that holds no document; TearDown undoes
    // it.
    SetHelpSearchPath({QString::fromStdString(empty.string())});
    if (HelpWindow() != nullptr) {
        HelpWindow()->hide();
    }
    // The expected message has to be announced before the call that shows it.
    script.ExpectMessage(
        "Cannot show the help file QUORVANE.HLP: tenavex-help.html was not found in " +
        empty.string() + ".");
    ShowHelpDocument("QUORVANE.HLP", "about");
    // Both outcomes are right: the window is null if nothing in this process has created it, and
    // otherwise stays hidden.
    EXPECT_TRUE(HelpWindow() == nullptr || !HelpWindow()->isVisible());
}

TEST_F(HelpViewerTest, AnotherHelpFileIsNotOurs) {
    script.ExpectMessage("Cannot show the help file OTHER.HLP: there is no such help file.");
    ShowHelpDocument("OTHER.HLP", "about");
}

// Builds a small install layout under the temporary folder and adds the documents one at a time.
// The path is set once, before either file exists, so each FindHelpDocument call must look at the
// disk again.
TEST_F(HelpViewerTest, FindsTheInstalledDocumentAndTheBuildTreeCopy) {
    const fs::path root = TempDir();
    fs::create_directories(root / "bin" / "help");
    fs::create_directories(root / "share" / "tenavex");
    const QString bin = QString::fromStdString((root / "bin").string());

    SetHelpSearchPath(HelpSearchPathFor(bin));
    EXPECT_TRUE(FindHelpDocument().isEmpty());

    std::ofstream(root / "bin" / "help" / kHelpDocumentName) << "<p>build tree</p>";
    EXPECT_EQ(FindHelpDocument().toStdString(),
              (root / "bin" / "help" / kHelpDocumentName).string());

    std::ofstream(root / "share" / "tenavex" / kHelpDocumentName) << "<p>installed</p>";
    // The build tree copy is still there, so this shows that the installed document comes first.
    EXPECT_EQ(FindHelpDocument().toStdString(),
              (root / "share" / "tenavex" / kHelpDocumentName).string());
}

TEST_F(HelpViewerTest, TheProgramsOwnSearchPathIsBesideIt) {
    // An empty list stands for the default path, not for a path without folders; TearDown relies
    // on the same rule.
    SetHelpSearchPath({});
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(HelpSearchPath(), HelpSearchPathFor(program));
    EXPECT_EQ(HelpSearchPathFor("/opt/tenavex/bin"),
              (QStringList{"/opt/tenavex/share/tenavex", "/opt/tenavex/bin/help"}));
}

TEST_F(HelpViewerTest, TheBuildTreeCopyIsTheShippedDocumentWithTheVersion) {
    // The build copies help/ next to the program, putting in the program's version; the copy
    // must not go stale.
    const std::string sourceDir = BuildCacheEntry("Tenavex_SOURCE_DIR");
    ASSERT_FALSE(sourceDir.empty()) << "no source folder in the build's cache";
    std::string shipped = ReadFile(fs::path(sourceDir) / "help" / kHelpDocumentName);
    ASSERT_FALSE(shipped.empty());
    // The shipped document names no version of its own.
    const std::string placeholder = "@PROJECT_VERSION@";
    // Without a placeholder the loop below would do nothing and the comparison would no longer
    // show that the version is put in.
    ASSERT_NE(shipped.find(placeholder), std::string::npos);
    // Each search resumes where the last replacement was made, so every placeholder is replaced in
    // one pass.
    for (auto at = shipped.find(placeholder); at != std::string::npos;
         at = shipped.find(placeholder, at)) {
        shipped.replace(at, placeholder.size(), ProjectVersion());
    }
    // Comparing inside EXPECT_TRUE keeps two whole documents out of the failure output, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(ReadFile(document) == shipped) << "the build tree's copy differs";
}

// The text of a topic as the help window shows it: from the heading that holds its anchor to
// the next heading of its level or above.
std::vector<QTextBlock> TopicBlocks(const QTextDocument& document, const QString& anchor) {
    std::vector<QTextBlock> blocks;
    // Zero means that the topic has not been reached; afterwards it holds the level of the topic's
    // heading.
    int level = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int heading = block.blockFormat().headingLevel();
        if (level == 0) {
            bool here = block.charFormat().anchorNames().contains(anchor);
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                here = here || fragment.fragment().charFormat().anchorNames().contains(anchor);
            }
            // headingLevel is 0 for a plain paragraph, which would read as not found, so an anchor
            // there counts as level 1.
            level = here ? std::max(heading, 1) : 0;
        } else if (heading > 0 && heading <= level) {
            // For a topic at level 2 the next heading of level 1 or 2 ends it, while one of level
            // 3 belongs to it.
            break;
        }
        // The level is set before this test, so the heading that holds the anchor is part of the
        // result. An unknown anchor leaves the list empty.
        if (level > 0) {
            blocks.push_back(block);
        }
    }
    return blocks;
}

// Blocks are joined by line breaks, so a phrase is found only if it lies within one block. An
// unknown anchor gives an empty text, which fails any search for a phrase.
QString TopicText(const QTextDocument& document, const QString& anchor) {
    QString text;
    for (const QTextBlock& block : TopicBlocks(document, anchor)) {
        text += block.text() + "\n";
    }
    return text;
}

// Where the links of a topic lead.
QStringList TopicLinks(const QTextDocument& document, const QString& anchor) {
    QStringList links;
    for (const QTextBlock& block : TopicBlocks(document, anchor)) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                links << format.anchorHref();
            }
        }
    }
    return links;
}

TEST_F(HelpViewerTest, TheAboutTopicStatesTheProgramsVersionAndLicence) {
    // Help > About, and the warning's Help button, open this topic.
    ShowHelpDocument("QUORVANE.HLP", "about");
    ASSERT_NE(HelpBrowser(), nullptr);
    const QString about = TopicText(*HelpBrowser()->document(), "about");
    ASSERT_TRUE(about.startsWith("1. About Tenavex")) << about.toStdString();
    const std::string version = ProjectVersion();
    // An empty version would leave a sentence that says nothing about the number, so it is ruled
    // out first.
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(about.contains(QString::fromStdString("This is Tenavex version " + version + ".")))
        << about.toStdString();
    EXPECT_TRUE(
        about.contains("GNU General Public License as published by the Free Software "
                       "Foundation, either version 3 of the License, or (at your option) "
                       "any later version."))
        << about.toStdString();
    // Nothing of the build's placeholders is left anywhere in the page.
    EXPECT_FALSE(
        HelpBrowser()->document()->toPlainText().contains(QRegularExpression("@[A-Za-z_]+@")));
}

// The topics of the schedule editor, the decrement times and the comparison of runs say what
// their windows are about; the Display window's topic leads to the comparison.
TEST_F(HelpViewerTest, TheNewTopicsExplainTheirWindowsAndSaveLeadsToCompare) {
    ShowHelpDocument("QUORVANE.HLP", "");
    ASSERT_NE(HelpBrowser(), nullptr);
    const QTextDocument& shown = *HelpBrowser()->document();
    const struct {
        const char* topic;
        std::vector<const char*> phrases;
    } topics[] = {
        {"schedule",
         {"The schedule editor", "Schedule editor...", "Preview - press Run",
          "minute,bolus_mg_per_kg,rate_mg_per_kg_h", "Ctrl+Z"}},
        {"decrement",
         {"Decrement times", "context-sensitive decrement time", "The rate does not matter",
          "Reading the chart", "plasma -80 % (min)"}},
        {"compare",
         {"Hold this run", "Clear held runs", "Compare parameter sets", "Doses and rates",
          "The cursor", "Endpoints..."}},
    };
    // One page holds all topics, so it is opened once and each phrase is looked for in its own
    // topic's text only; a phrase that stands elsewhere on the page does not count.
    for (const auto& topic : topics) {
        const QString text = TopicText(shown, topic.topic);
        for (const char* phrase : topic.phrases) {
            EXPECT_TRUE(text.contains(phrase)) << topic.topic << ": " << phrase;
        }
    }
    // Links keep their leading '#', as the href is stored.
    EXPECT_TRUE(TopicLinks(shown, "save").contains("#compare"));
}

TEST_F(HelpViewerTest, OpensOverAModalDialogWithoutBeingBlockedByIt) {
    // The warning dialog at start-up is modal, and its Help button opens the "about" topic.
    QDialog warning;
    warning.setWindowModality(Qt::ApplicationModal);
    warning.show();
    ShowHelpDocument("QUORVANE.HLP", "about");
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    // An application-modal dialog blocks input to the other windows, so the help window has to be
    // modal itself and on top to be usable.
    EXPECT_EQ(HelpWindow()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), HelpWindow());
    // The help window goes first, then the dialog beneath it, so that no modal window is left for
    // the second half.
    HelpWindow()->hide();
    warning.hide();

    // Without a modal dialog the help window leaves the other windows usable.
    ShowHelpDocument("QUORVANE.HLP", "save");
    EXPECT_TRUE(HelpWindow()->isVisible());
    // The same window was modal a moment ago, so its modality must be set anew at each opening.
    EXPECT_EQ(HelpWindow()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpViewerTest, EscapeClosesTheHelpWindow) {
    ShowHelpDocument("QUORVANE.HLP", "save");
    ASSERT_NE(HelpBrowser(), nullptr);
    // The keys go to the browser, the child that has them in normal use, so the window must react
    // to Escape although it is not the receiver. sendEvent delivers at once, and the result can be
    // checked without running the event loop.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(HelpBrowser(), &key);
    }
    EXPECT_FALSE(HelpWindow()->isVisible());
    // It opens again where it was asked to.
    ShowHelpDocument("QUORVANE.HLP", "print");
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpBrowser()->source().fragment(), "print");
}

// The help window opens inside the screen's available area at its size of 720 x 600, or as
// much of it as the area holds. Run on the default screen, and by the test below on others.
TEST_F(HelpViewerTest, OpensInsideTheScreen) {
    if (HelpWindow() != nullptr) {  // left by an earlier test of this program
        HelpWindow()->hide();
        // Undoes a size such as the 600 x 400 set by the scrolling test, which would break the
        // size checks below.
        HelpWindow()->resize(720, 600);
    }
    ShowHelpDocument("QUORVANE.HLP", "");
    ASSERT_NE(HelpWindow(), nullptr);
    const QWidget& window = *HelpWindow();
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << ", " << frame.y() << ", "
                                      << frame.width() << " x " << frame.height();
    // The frame takes its share of the area first. With an area 640 wide and borders of 8 in all,
    // the client width must be min(720, 632) = 632.
    EXPECT_EQ(client.width(), std::min(720, area.width() - (frame.width() - client.width())));
    EXPECT_EQ(client.height(), std::min(600, area.height() - (frame.height() - client.height())));
}

// Plain parameterized test without the program state fixture: the checks themselves are made by
// the test it names.
class HelpViewerOnOtherScreens : public ::testing::TestWithParam<OtherScreen> {};

TEST_P(HelpViewerOnOtherScreens, OpensInsideTheScreen) {
    // The test is named by a string, so renaming it or its fixture means changing this line too.
    EXPECT_TRUE(PassesOnScreen("HelpViewerTest.OpensInsideTheScreen", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpViewerOnOtherScreens, ::testing::ValuesIn(SmallerScreens()));

}  // namespace
