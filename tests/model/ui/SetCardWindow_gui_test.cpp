/*
 * Checks the set card window against the model: its title, its table of figures, and the text it
 * copies. ShowSetCard opens it for the chosen data set and RefreshSetCard fills it again after
 * another set is loaded. The expected rows and clipboard text come from SetCardLines, the rest
 * from fixed figures. The window must exist before the fixture looks up its table.
 */
#include "model/ui/SetCardWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/SetCard.h"
#include "platform/qt/ZoomFollow.h"
#include "support/TestSupport.h"

namespace {

class SetCardWindowTest : public ProgramStateTest {
  protected:
    QTableWidget* Table() { return SetCardWindow()->findChild<QTableWidget*>("SetCardTable"); }
    // The value of the row of a figure, as the card shows it.
    std::string Shown(const std::string& figure, const std::string& unit) {
        QTableWidget* table = Table();
        for (int r = 0; r < table->rowCount(); ++r) {
            // The unit is compared as well as the name, so a figure given in several units can be
            // told apart. A missing row gives "(none)", which fails the comparison instead of
            // crashing.
            if (table->item(r, 0)->text().toStdString() == figure &&
                table->item(r, 2)->text().toStdString() == unit) {
                return table->item(r, 1)->text().toStdString();
            }
        }
        return "(none)";
    }
};

TEST_F(SetCardWindowTest, ShowsTheChosenSetAndCopiesItsLines) {
    LoadDataSet(kMarathe);
    ShowSetCard();
    ASSERT_NE(nullptr, SetCardWindow());
    EXPECT_TRUE(SetCardWindow()->isVisible());
    EXPECT_EQ("Set card - Marathe", SetCardWindow()->windowTitle().toStdString());
    EXPECT_EQ("3.63", Shown("Half-life, fast", "min"));
    EXPECT_EQ("1.158", Shown("Effect site for 10 % response", "mg/l"));
    EXPECT_EQ("Marathe", Shown("Source", ""));
    EXPECT_EQ(static_cast<int>(SetCardLines(modelState, dataset).size()), Table()->rowCount());

    // Ctrl+C on a cell copies the whole card, as tab-separated lines.
    QGuiApplication::clipboard()->clear();
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(CardText(SetCardLines(modelState, dataset)),
              QGuiApplication::clipboard()->text().toStdString());

    // Another set shown on the main screen fills the open card again.
    LoadDataSet(kAlternateHull);
    RefreshSetCard();
    EXPECT_EQ("11.23", Shown("Volume at steady state", "l"));

    // It follows the one zoom.
    const int before = Table()->rowHeight(0);
    SetZoom(Zoom::OfPercent(200));
    // Doubling the zoom need not double the height exactly, so more than one and a half times is
    // enough.
    EXPECT_GT(Table()->rowHeight(0), before * 3 / 2);
    SetZoom(Zoom::OfPercent(100));
    EXPECT_EQ(before, Table()->rowHeight(0));

    script.ExpectHelp("QUORVANE.HLP", "sets");
    SetCardWindow()->findChild<QPushButton*>("HelpButton")->click();
    QTest::keyClick(SetCardWindow(), Qt::Key_Escape);
    EXPECT_FALSE(SetCardWindow()->isVisible());
}

}  // namespace
