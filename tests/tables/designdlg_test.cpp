// The Design of Experiments dialog on the offscreen platform: ranges from the deck's description
// lines, the plan as entered, and entries that give no plan.
#include "designdlg.h"

#include "scriptedplatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace bramoli;

namespace {

// Builds a deck constant as the dialog receives it. A constant given no low and high has no range;
// the first test shows such a constant as an unticked row whose Min is the table's run 1 value.
TFormVariable Constant(const std::string& name, const std::string& value, std::optional<double> low,
                       std::optional<double> high) {
    TFormVariable c;
    c.Name = name;
    c.Value = value;
    c.RangeMin = low;
    c.RangeMax = high;
    return c;
}

// Changes the text of the item that the dialog already put in the cell. The dialog must have
// created that item, since QTableWidget::item returns null for a cell without one.
void SetText(QTableWidget* grid, int row, int column, const QString& text) {
    grid->item(row, column)->setText(text);
}

} // namespace

TEST(DesignDlg, rangesComeFromTheDescriptionLinesAndThePlanIsWhatWasEntered) {
    // The table has one run, so Values[1] is its only run value; index 1 of Variables is RHOW.
    TTable table = NewTable("D.DCK", {"ACOLL", "RHOW"}, 1);
    table.Variables[1].Values[1] = 1000;
    TDesignDlg dialog(table, {Constant("ACOLL", "4", 0.5, 50), Constant("RHOW", "1000", {}, {})});
    dialog.show();
    QTableWidget* grid = dialog.VariableGrid;
    EXPECT_EQ(grid->item(0, TDesignDlg::ColMin)->text(), "0.5");
    EXPECT_EQ(grid->item(0, TDesignDlg::ColMax)->text(), "50");
    EXPECT_EQ(grid->item(0, TDesignDlg::ColName)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, TDesignDlg::ColMin)->text(), "1000"); // no range: its run 1 value, not ticked
    EXPECT_EQ(grid->item(1, TDesignDlg::ColName)->checkState(), Qt::Unchecked);
    // Before any entry the method is Latin hypercube with 20 runs.
    EXPECT_EQ(dialog.MethodBox->currentText(), "Latin hypercube");
    EXPECT_EQ(dialog.RunsLabel->text(), "20 runs");

    // Saltelli enables Size and Scrambled and disables Maximin.
    dialog.MethodBox->setCurrentIndex(4); // Saltelli
    EXPECT_EQ(dialog.SizeEdit->isEnabled(), true);
    EXPECT_TRUE(dialog.ScrambledCheck->isEnabled());
    EXPECT_FALSE(dialog.MaximinCheck->isEnabled());
    grid->item(1, TDesignDlg::ColName)->setCheckState(Qt::Checked);
    SetText(grid, 1, TDesignDlg::ColMin, "900");
    SetText(grid, 1, TDesignDlg::ColMax, "1100");
    auto* distribution = qobject_cast<QComboBox*>(grid->cellWidget(1, TDesignDlg::ColDistribution));
    // For the range 900 to 1100 the suggested mean and standard deviation are 1000 and 50, which
    // here equal the midpoint and a quarter of the width.
    distribution->setCurrentIndex(1); // normal: mean and sd suggested from the range
    EXPECT_EQ(grid->item(1, TDesignDlg::ColFirst)->text(), "1000");
    EXPECT_EQ(grid->item(1, TDesignDlg::ColSecond)->text(), "50");
    dialog.SizeEdit->setText("8");
    // With size 8 and both rows ticked the label reads 32 runs.
    EXPECT_EQ(dialog.RunsLabel->text(), "32 runs");
    dialog.SeedEdit->setText("99");
    dialog.ScrambledCheck->setChecked(true);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const TPlanSettings& s = dialog.Accepted();
    EXPECT_EQ(s.Method, TPlanMethod::Saltelli);
    EXPECT_EQ(s.Size, 8);
    EXPECT_EQ(s.Seed, 99u);
    EXPECT_TRUE(s.Scrambled);
    // Both rows are now ticked, so both reach the accepted settings in grid order.
    ASSERT_EQ(s.Variables.size(), 2u);
    EXPECT_EQ(s.Variables[1].Name, "RHOW");
    EXPECT_EQ(s.Variables[1].Distribution, TDistribution::Normal);
    EXPECT_EQ(s.Variables[1].Mean, 1000);
    EXPECT_EQ(s.Variables[1].StdDev, 50);
}

TEST(DesignDlg, entriesThatGiveNoPlan_areShownAndRefused) {
    ScopedScriptedPlatform platform;
    TTable table = NewTable("D.DCK", {"ACOLL"}, 1);
    TDesignDlg dialog(table, {Constant("ACOLL", "4", 0.5, 50)});
    dialog.show();
    // One bad entry: what to enter, and the text expected both in the runs label and as the
    // message when OK is pressed.
    struct Case {
        std::function<void()> enter;
        QString shown;
    };
    // The cases run in order on one dialog, and each keeps its entries. Each later case therefore
    // first undoes the fault before it: size 5 replaces 10000, and Max 50 replaces 0.1.
    const Case cases[] = {
        {[&] { dialog.SizeEdit->setText("x"); }, "\"Runs\" is not a whole number."},
        {[&] { dialog.SizeEdit->setText("10000"); }, "The plan has 10000 runs; a table holds at most 9999."},
        {[&] {
             dialog.SizeEdit->setText("5");
             SetText(dialog.VariableGrid, 0, TDesignDlg::ColMax, "0.1");
         },
         "The range of ACOLL is not MIN <= MAX."},
        {[&] {
             SetText(dialog.VariableGrid, 0, TDesignDlg::ColMax, "50");
             // Distribution index 3 reads the first cell as levels split by semicolons, so "two"
             // is refused.
             qobject_cast<QComboBox*>(dialog.VariableGrid->cellWidget(0, TDesignDlg::ColDistribution))
                 ->setCurrentIndex(3);
             SetText(dialog.VariableGrid, 0, TDesignDlg::ColFirst, "1; two");
         },
         "\"two\" is not a level of ACOLL."},
    };
    // The label shows the fault as soon as it is entered. OK then shows the same text as a message
    // and leaves the dialog open.
    for (const Case& c : cases) {
        c.enter();
        EXPECT_EQ(dialog.RunsLabel->text(), c.shown);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(platform.Messages().empty());
        EXPECT_EQ(platform.Messages().back(), c.shown);
    }
    // Three valid levels with the size of 5 entered earlier give "5 runs".
    SetText(dialog.VariableGrid, 0, TDesignDlg::ColFirst, "1; 2; 4");
    EXPECT_EQ(dialog.RunsLabel->text(), "5 runs");
}
