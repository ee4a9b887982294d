// The toolkit's legibility: fixed colours come in pairs under any desktop palette, fonts
// follow the desktop's font resolution, and a fixed-layout window grows with a larger font
// and not otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <map>
#include <memory>

#include "platform/qt/Look.h"
#include "support/Contrast.h"

namespace {

// Sets the application's palette for one test and puts the old one back afterwards.
class DarkDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(DarkDesktopPalette());
    }
    void TearDown() override { QApplication::setPalette(saved_); }

  private:
    QPalette saved_;
};

TEST_F(DarkDesktopTest, FixedColoursStayTogetherUnderADarkPalette) {
    QWidget window;
    QLabel* title = NewTitleLabel("Tenavex.", 37, {16, 16, 300, 49}, &window);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(title->autoFillBackground());
    EXPECT_GE(RenderedTextContrast(Rendered(title), title->rect()), 7.0);

    QWidget paper;
    SetPaper(&paper);
    EXPECT_EQ(paper.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(paper.palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(DarkDesktopTest, BlackOnLightLeavesNoDarkRoleBehindItsText) {
    QWidget window;
    SetBlackOnLight(&window);
    auto* label = new QLabel("Concentration", &window);
    auto* box = new QLineEdit("0.123456", &window);
    auto* button = new QPushButton("&Agree", &window);
    const QPalette colours = window.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_GE(ContrastRatio(colours.color(group, QPalette::WindowText),
                                colours.color(group, QPalette::Window)),
                  kLegibleContrast);
        EXPECT_GE(ContrastRatio(colours.color(group, QPalette::Text),
                                colours.color(group, QPalette::Base)),
                  kLegibleContrast);
        EXPECT_GE(ContrastRatio(colours.color(group, QPalette::ButtonText),
                                colours.color(group, QPalette::Button)),
                  kLegibleContrast);
    }
    // The children take the light palette, not the desktop's, for every role.
    for (QWidget* child : std::initializer_list<QWidget*>{label, box, button}) {
        EXPECT_GT(child->palette().color(QPalette::Window).lightness(), 200);
        EXPECT_GT(child->palette().color(QPalette::Button).lightness(), 200);
        EXPECT_GT(child->palette().color(QPalette::Base).lightness(), 200);
    }
    box->resize(121, 24);
    EXPECT_GE(RenderedTextContrast(Rendered(box), box->rect().adjusted(3, 3, -3, -3)),
              kLegibleContrast);
}

TEST(FontPixelsTest, TheDesignedHeightAtTheDesignedResolution) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96);
    for (int height : {11, 13, 21, 37}) {
        EXPECT_EQ(FontPixels(height), height);
        EXPECT_EQ(ShellFont("System", height, false).pixelSize(), height);
    }
}

// A small fixed-layout dialog: a group box with a button in it, a label beside it touching
// it, and a text box.
class FitToFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog = std::make_unique<QDialog>();
        dialog->setFixedSize(300, 150);
        dialog->setFont(ShellFont("System", 13, false));
        group = NewGroup("Dosing", {8, 8, 161, 65}, dialog.get(), "group");
        button = NewButton("Single Dose : 0.6mg/kg", {8, 24, 145, 25}, group, "button");
        label = NewLabel("Error:", {169, 8, 121, 24}, dialog.get(), "label");
        memo = new QPlainTextEdit("line", dialog.get());
        memo->setGeometry(8, 80, 283, 61);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    std::map<QWidget*, QRect> Places() const {
        std::map<QWidget*, QRect> places;
        for (QWidget* widget : std::initializer_list<QWidget*>{group, button, label, memo}) {
            places[widget] = widget->geometry();
        }
        places[dialog.get()] = QRect(QPoint(), dialog->size());
        return places;
    }

    std::unique_ptr<QDialog> dialog;
    QGroupBox* group = nullptr;
    QPushButton* button = nullptr;
    QLabel* label = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_F(FitToFontTest, AtTheDesignedFontOrASmallerOneNothingMoves) {
    const auto designed = Places();
    FitToFont(dialog.get(), 13);
    EXPECT_EQ(Places(), designed);
    EXPECT_EQ(dialog->minimumSize(), QSize(300, 150));
    EXPECT_EQ(dialog->maximumSize(), QSize(300, 150));
    dialog->setFont(ShellFont("System", 10, false));
    EXPECT_EQ(FontGrowth(dialog.get(), 13), 1.0);
    EXPECT_EQ(Places(), designed);
    EXPECT_EQ(dialog->size(), QSize(300, 150));
}

TEST_F(FitToFontTest, ALargerFontGrowsEveryPlaceByTheRatioOfTheFontHeights) {
    const auto designed = Places();
    FitToFont(dialog.get(), 13);
    QFont larger = dialog->font();
    larger.setPixelSize(26);
    dialog->setFont(larger);

    const double ratio = FontGrowth(dialog.get(), 13);
    QFont designedFont = larger;
    designedFont.setPixelSize(13);
    EXPECT_DOUBLE_EQ(ratio, QFontMetricsF(larger).height() / QFontMetricsF(designedFont).height());
    ASSERT_GT(ratio, 1.8);
    // Each edge at its designed place times the ratio, within the rounding to a pixel.
    for (QWidget* widget : std::initializer_list<QWidget*>{group, button, label, memo}) {
        const QRect was = designed.at(widget);
        const QRect now = widget->geometry();
        EXPECT_NEAR(now.left(), was.left() * ratio, 0.5) << widget->objectName().toStdString();
        EXPECT_NEAR(now.top(), was.top() * ratio, 0.5);
        EXPECT_NEAR(now.left() + now.width(), (was.left() + was.width()) * ratio, 0.5);
        EXPECT_NEAR(now.top() + now.height(), (was.top() + was.height()) * ratio, 0.5);
    }
    // Controls that touched still touch; the window's fixed size grew with them.
    EXPECT_EQ(group->geometry().right() + 1, label->geometry().left());
    EXPECT_NEAR(dialog->width(), 300 * ratio, 0.5);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // The caption that filled the button at the designed font fits the grown one.
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 8);

    // Back at the designed font, every place is the designed one to the pixel.
    dialog->setFont(ShellFont("System", 13, false));
    EXPECT_EQ(Places(), designed);
    EXPECT_EQ(dialog->size(), QSize(300, 150));
}

// A column of fixed-size buttons inside a window that a layout sizes (the Display window's
// buttons beside its plot): the column is fitted on its own, and the layout gives it the
// grown width.
TEST(FitToFontPanelTest, AFixedColumnInALaidOutWindowGrowsWithTheFont) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* plot = new QWidget(&window);
    auto* column = new QWidget(&window);
    column->setFixedWidth(137);
    column->setMinimumHeight(264);
    row->addWidget(plot, 1);
    row->addWidget(column, 0);
    QPushButton* warn = NewButton("&WARNING !!", {8, 184, 121, 33}, column, "WarnButton");
    window.resize(800, 400);
    window.show();
    FitToFont(column, 12);
    EXPECT_EQ(column->width(), 137);
    EXPECT_EQ(warn->geometry(), QRect(8, 184, 121, 33));

    QFont larger = window.font();
    larger.setPixelSize(18);
    window.setFont(larger);
    const double ratio = FontGrowth(column, 12);
    ASSERT_GT(ratio, 1.3);
    EXPECT_NEAR(column->minimumWidth(), 137 * ratio, 0.5);
    EXPECT_EQ(column->maximumWidth(), column->minimumWidth());
    EXPECT_NEAR(warn->width(), 121 * ratio, 1);
    row->activate();
    EXPECT_EQ(column->width(), column->minimumWidth());
    EXPECT_EQ(plot->width() + column->width(), 800);
}

}  // namespace
