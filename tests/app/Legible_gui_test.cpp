// The program's fixed-layout windows under the desktop's settings: a dark palette leaves
// every text readable, a larger font clips no caption and moves nothing at the designed
// font, and every control gives a screen reader a name.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "app/Wait.h"
#include "app/Warning.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/ui/ConstantsEditor.h"
#include "platform/Platform.h"
#include "platform/qt/HelpViewer.h"
#include "protocols/BolusInfusion.h"
#include "support/Contrast.h"
#include "verify/ui/IntegrationTestScreen.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

// A fixed-layout window and the pixel height of the font it was laid out for.
struct Designed {
    QWidget* window;
    int fontHeight;
};

std::string NameOf(const QWidget* widget) {
    return widget->window()->objectName().toStdString() + "/" + widget->objectName().toStdString();
}

// The caption as drawn: the mnemonic's ampersand is not shown.
QString Shown(QString caption) {
    return caption.replace("&&", "\x01").remove('&').replace("\x01", "&");
}

class LegibleTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartAgreed();
    }
    // The Display window and Print Options are laid out by the plot's own code.
    std::vector<Designed> Windows() const {
        return {{Screen1Form, 13}, {Int_con, 13}, {BtnBottomDlg, 11},
                {Int_Test, 13},    {Form1, 13},   {WaitForm, 13}};
    }
    // Each widget's name and place, as text.
    static std::vector<std::string> Places(QWidget* window) {
        const auto place = [](const QWidget* widget, const QRect& rect) {
            return NameOf(widget) + " " + widget->metaObject()->className() + " " +
                   std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
                   std::to_string(rect.width()) + "x" + std::to_string(rect.height());
        };
        // A maximised window, its client and its menu bar have the size the screen gives.
        const auto* main = qobject_cast<QMainWindow*>(window);
        const bool maximised = window->isMaximized();
        std::vector<std::string> places;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const bool screenSized = maximised && main != nullptr &&
                                     (widget == main->centralWidget() || widget == main->menuBar());
            if (!widget->objectName().startsWith("qt_") && !screenSized) {
                places.push_back(place(widget, widget->geometry()));
            }
        }
        if (!maximised) {
            places.push_back(place(window, QRect(QPoint(), window->size())));
        }
        return places;
    }
};

// The same windows, made under a dark desktop palette.
class DarkLegibleTest : public LegibleTest {
  protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(DarkDesktopPalette());
        LegibleTest::SetUp();
    }
    void TearDown() override {
        LegibleTest::TearDown();
        QApplication::setPalette(saved_);
    }

  private:
    QPalette saved_;
};

TEST_F(DarkLegibleTest, EveryTextOfEveryWindowStandsOutFromItsBackground) {
    for (const Designed& designed : Windows()) {
        for (QWidget* widget : designed.window->findChildren<QWidget*>()) {
            if (!widget->isEnabled()) {
                continue;  // greyed out on purpose
            }
            QPalette::ColorRole text = QPalette::WindowText;
            QPalette::ColorRole background = QPalette::Window;
            if (qobject_cast<QPushButton*>(widget) != nullptr) {
                text = QPalette::ButtonText;
                background = QPalette::Button;
            } else if (qobject_cast<QLineEdit*>(widget) != nullptr ||
                       qobject_cast<QPlainTextEdit*>(widget) != nullptr) {
                text = QPalette::Text;
                background = QPalette::Base;
            } else if (qobject_cast<QLabel*>(widget) == nullptr &&
                       qobject_cast<QAbstractButton*>(widget) == nullptr &&
                       qobject_cast<QGroupBox*>(widget) == nullptr) {
                continue;
            }
            const QPalette& colours = widget->palette();
            EXPECT_GE(ContrastRatio(colours.color(text), colours.color(background)),
                      kLegibleContrast)
                << NameOf(widget) << ": " << colours.color(text).name().toStdString() << " on "
                << colours.color(background).name().toStdString();
        }
    }
}

TEST_F(DarkLegibleTest, RenderedTextsStandOutFromTheirBackground) {
    Int_Test->Memo1->setPlainText("Euler with 1000 steps     0.367695");
    const auto below = [](QWidget* widget, int top) {
        return QRect(0, top, widget->width(), widget->height() - top);
    };
    QRadioButton* radio = Screen1Form->Defaultbutton;
    const struct {
        QWidget* widget;
        QRect area;  // where the text is, in the widget
    } texts[] = {
        {BtnBottomDlg->Memo1, BtnBottomDlg->Memo1->viewport()->geometry()},
        {BtnBottomDlg->OKBtn, BtnBottomDlg->OKBtn->rect()},
        {BtnBottomDlg->Label2, BtnBottomDlg->Label2->rect()},
        {Int_Test->Memo1, Int_Test->Memo1->viewport()->geometry()},
        {Screen1Form->onebutton, Screen1Form->onebutton->rect()},
        {Screen1Form->Label1, Screen1Form->Label1->rect()},
        {Screen1Form->GroupBoxDosing, QRect(0, 0, 80, 14)},
        {radio, below(radio, 0).adjusted(20, 0, 0, 0)},
        {Int_con->findChild<QLabel*>("Label1"), Int_con->findChild<QLabel*>("Label1")->rect()},
        {Form1->Label7, Form1->Label7->rect()},
        {WaitForm->Panel1, WaitForm->Panel1->rect().adjusted(3, 3, -3, -3)},
    };
    for (const auto& t : texts) {
        EXPECT_GE(RenderedTextContrast(Rendered(t.widget), t.area), kLegibleContrast)
            << NameOf(t.widget);
    }
}

TEST_F(DarkLegibleTest, TheHelpPageReadsAsOnPaper) {
    // The copy of the help document that the build puts next to the program.
    SetHelpSearchPath({QCoreApplication::applicationDirPath() + "/../src/app/help"});
    ShowHelpDocument(kHelpFile, "");
    SetHelpSearchPath({});
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    const QColor page = browser->palette().color(QPalette::Base);
    EXPECT_GE(ContrastRatio(browser->palette().color(QPalette::Text), page), kLegibleContrast);
    // The words written in the plot's colours read at least as well as on the white page
    // they were written for.
    int coloured = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush)) {
                continue;
            }
            const QColor colour = format.foreground().color();
            ++coloured;
            EXPECT_GE(ContrastRatio(colour, page), ContrastRatio(colour, Qt::white))
                << fragment.fragment().text().toStdString();
        }
    }
    EXPECT_GE(coloured, 6);
    HelpWindow()->hide();
}

// The width a control leaves for its caption, and the width the caption needs.
struct CaptionRoom {
    int needed = 0;
    int room = 0;
};

CaptionRoom RoomOf(QWidget* widget) {
    QStyle* style = widget->style();
    const QFontMetrics metrics(widget->font());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return {metrics.horizontalAdvance(Shown(button->text())) + icon,
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()};
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return {metrics.horizontalAdvance(Shown(radio->text())),
                style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width()};
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return {metrics.horizontalAdvance(label->text()), label->contentsRect().width()};
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return {metrics.horizontalAdvance(group->title()), group->width() - 16};
    }
    return {};
}

// Every caption of the window fits the room its control gives it.
void ExpectNoCaptionClipped(QWidget* window, const char* when) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const CaptionRoom caption = RoomOf(widget);
        EXPECT_LE(caption.needed, caption.room) << NameOf(widget) << " " << when;
    }
}

// How far right the window's controls reach.
int RightmostEdge(QWidget* window) {
    int edge = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isWindow()) {
            edge = std::max(edge, widget->mapTo(window, QPoint(widget->width(), 0)).x());
        }
    }
    return edge;
}

TEST_F(LegibleTest, ALargerFontClipsNoCaptionAndTheDesignedFontMovesNothing) {
    for (const Designed& designed : Windows()) {
        QWidget* window = designed.window;
        const QFont font = window->font();
        const auto places = Places(window);
        const int designedEdge = RightmostEdge(window);
        ExpectNoCaptionClipped(window, "at the designed font");

        // A quarter larger, as at 120 dpi, and half as large again, where the captions
        // that fill their buttons at the designed font would lose letters at both ends.
        for (const int percent : {25, 50}) {
            QFont larger = font;
            larger.setPixelSize(designed.fontHeight * (100 + percent) / 100);
            window->setFont(larger);
            const std::string when = "at a font " + std::to_string(percent) + " % larger";
            ExpectNoCaptionClipped(window, when.c_str());
            EXPECT_GT(RightmostEdge(window), designedEdge * (100 + percent * 3 / 5) / 100)
                << NameOf(window) << " " << when;

            window->setFont(font);
            EXPECT_EQ(Places(window), places) << NameOf(window);
        }
    }
}

TEST_F(LegibleTest, TheConstantsEditorGrowsWithTheApplicationFont) {
    const QFont saved = QApplication::font();
    const auto places = Places(Int_con);
    QFont larger = saved;
    larger.setPixelSize(17);
    QApplication::setFont(larger);
    QCoreApplication::processEvents();  // the change reaches the windows through events
    EXPECT_GT(Int_con->width(), 427 * 6 / 5);
    ExpectNoCaptionClipped(Int_con, "at a 17-pixel application font");
    QApplication::setFont(saved);
    QCoreApplication::processEvents();
    EXPECT_EQ(Places(Int_con), places);
}

// A desktop theme that gives classes of controls fonts of their own (a theme tool with its
// general font at 12 or 14 points): every window grows from the fonts its controls take,
// whether the font is set while the windows are open or before they are made.
TEST_F(LegibleTest, ADesktopFontForAClassOfControlsClipsNoCaption) {
    const QFont saved = QApplication::font();
    struct RestoreApplicationFont {
        QFont font;
        ~RestoreApplicationFont() { QApplication::setFont(font); }  // clears the class fonts
    } restore{saved};
    const struct {
        const char* kind;
        int points;
    } cases[] = {
        {"QPushButton", 12},  {"QPushButton", 14}, {"QRadioButton", 12},
        {"QRadioButton", 14}, {"QLabel", 12},      {"QLabel", 14},
    };
    for (const auto& c : cases) {
        QFont font = saved;
        font.setPointSize(c.points);
        QApplication::setFont(font, c.kind);
        const std::string under = std::string(c.kind) + " at " + std::to_string(c.points) + " pt";
        for (const char* when : {"set while open", "set before"}) {
            if (std::string(when) == "set before") {
                windows.reset();
                windows = std::make_unique<ProgramWindows>();
                StartAgreed();
            }
            const std::string what = under + ", " + when;
            for (const Designed& designed : Windows()) {
                ExpectNoCaptionClipped(designed.window, what.c_str());
            }
            ExpectNoCaptionClipped(Form2, what.c_str());
            ExpectNoCaptionClipped(PrintDlg1, what.c_str());
        }
        QApplication::setFont(saved);
        windows.reset();
        windows = std::make_unique<ProgramWindows>();
        StartAgreed();
    }
}

TEST_F(LegibleTest, EveryControlHasANameForAScreenReader) {
    for (const Designed& designed : Windows()) {
        for (QWidget* widget : designed.window->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith("qt_")) {
                continue;  // Qt's own parts of a control, such as the menu bar's overflow
            }
            QString name = widget->accessibleName();
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                name += Shown(button->text());
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                name += label->text();
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                name += group->title();
            } else if (qobject_cast<QLineEdit*>(widget) == nullptr &&
                       qobject_cast<QPlainTextEdit*>(widget) == nullptr) {
                continue;  // a box's text is its value, not its name
            }
            EXPECT_FALSE(name.trimmed().isEmpty()) << NameOf(widget);
        }
    }
    const struct {
        QWidget* widget;
        const char* name;
    } named[] = {
        {Form1->Edit2, "Initial values, e^(-1)"},
        {Form1->Edit9, "Calculated, e^(1)"},
        {Form1->Edit12, "Euler error, e^(1)"},
        {Form1->Edit7, "Runge-Kutta error, e^(-1)"},
        {Form1->Edit13, "Output intervals"},
        {Form1->Edit14, "Steps"},
        {Int_con->findChild<QLineEdit*>("Edit3"), "k12 (/min)"},
        {Int_con->findChild<QLineEdit*>("Edit9"), "ke0 (/min)"},
    };
    for (const auto& n : named) {
        EXPECT_EQ(n.widget->accessibleName().toStdString(), n.name) << NameOf(n.widget);
    }
}

// Pictures of every window for a person to look at, into the folder TENAVEX_SCREENSHOTS
// names, under the dark desktop palette when TENAVEX_SCREENSHOT_PALETTE is "dark". The
// desktop's font resolution and scale come from the environment.
class LegibleScreenshots : public LegibleTest {
  protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        const char* palette = std::getenv("TENAVEX_SCREENSHOT_PALETTE");
        if (palette != nullptr && std::string(palette) == "dark") {
            QApplication::setPalette(DarkDesktopPalette());
        }
        LegibleTest::SetUp();
    }
    void TearDown() override {
        LegibleTest::TearDown();
        QApplication::setPalette(saved_);
    }

  private:
    QPalette saved_;
};

TEST_F(LegibleScreenshots, EveryWindow) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    const auto shoot = [folder](QWidget* window, const char* name) {
        window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString(folder) + "/" + name + ".png")) << name;
        window->hide();
    };
    shoot(Screen1Form, "main-screen");
    Screen1Form->show();
    shoot(BtnBottomDlg, "warning");
    shoot(WaitForm, "wait");
    shoot(Int_con, "constants-editor");
    Form1->RunIntegrationTest();
    shoot(Form1, "integration-test");
    Int_Test->WriteFullResults();
    shoot(Int_Test, "model-test-report");
    SetResultDisplay(Form2);
    Form2->ShowDisplay();
    Form2->Init();
    RunPreset(kSingleDosePreset);
    shoot(Form2, "display");
    shoot(PrintDlg1, "print-options");
    SetHelpSearchPath({QCoreApplication::applicationDirPath() + "/../src/app/help"});
    ShowHelpDocument(kHelpFile, "");
    SetHelpSearchPath({});
    shoot(HelpWindow(), "help");
}

// The main screen and the dialogs under a theme that gives push buttons, radio buttons and
// labels the general font at 12 and at 14 points, as a theme tool does.
TEST_F(LegibleScreenshots, UnderClassFonts) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    const QFont saved = QApplication::font();
    for (const int points : {12, 14}) {
        QFont font = saved;
        font.setPointSize(points);
        for (const char* kind : {"QPushButton", "QRadioButton", "QLabel"}) {
            QApplication::setFont(font, kind);
        }
        windows.reset();
        windows = std::make_unique<ProgramWindows>();
        StartAgreed();
        const QString suffix = QString("-class-%1pt.png").arg(points);
        for (const auto& [window, name] :
             {std::pair<QWidget*, const char*>{Screen1Form, "main-screen"},
              {BtnBottomDlg, "warning"},
              {Int_con, "constants-editor"}}) {
            window->show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(window->grab().save(QString(folder) + "/" + name + suffix)) << name;
            window->hide();
        }
        QApplication::setFont(saved);  // the class fonts cleared
    }
}

}  // namespace
