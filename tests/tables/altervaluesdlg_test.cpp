// The alter dialog on its real widgets offscreen: what it shows, the mode menu, filling through OK and
// "Apply", and refused entries. Beeps are recorded by the scripted platform.
#include "altervaluesdlg.h"

#include "scriptedplatform.h"
#include "tabledialogtest.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace bramoli;
using test::Check;
using test::Runs;
using test::Type;

namespace {

// The table's second variable is HEIGHT, and each run starts with a value equal to its run number.
TTable Table(int runs) {
    return test::TwoVariableTable(runs);
}

/// Chooses the mode as a user does: a press on the mode panel, then the menu entry.
void ChooseMode(TAlterValuesDlg& dlg, const QString& mode) {
    // A press inside the mode panel must pop up ModeMenu; the assert stops the helper if it did
    // not.
    QTest::mousePress(dlg.LastIncBox, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    ASSERT_TRUE(dlg.ModeMenu->isVisible());
    for (QAction* action : dlg.ModeMenu->actions()) {
        if (action->text() == mode) {
            dlg.ModeMenu->setActiveAction(action);
            // Return triggers the active entry, which retitles the panel.
            QTest::keyClick(dlg.ModeMenu, Qt::Key_Return);
        }
    }
    // Fails when no entry matched the mode, because the title then stays unchanged.
    ASSERT_EQ(dlg.LastIncBox->title(), mode);
}

void ChooseVariable(TAlterValuesDlg& dlg, int row) {
    // Clicks the centre of the row's rectangle, in viewport coordinates.
    QTest::mouseClick(dlg.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dlg.ListBox->visualItemRect(dlg.ListBox->item(row)).center());
    ASSERT_EQ(dlg.ListBox->currentRow(), row);
}

// Each test gets its own installed scripted platform, so beeps and message boxes are recorded and
// not shown.
class AlterValuesDlgTest : public ::testing::Test {
protected:
    ScopedScriptedPlatform platform;
};

} // namespace

TEST_F(AlterValuesDlgTest, activate_showsTheAlterRunsAndVariables) {
    TTable table = Table(12);
    // These seed the run edits shown below.
    table.AlterFirstRun = 3;
    table.AlterLastRun = 7;
    TAlterValuesDlg dlg(table);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Alter Table Values");
    EXPECT_EQ(dlg.FirstRunV->text(), "3");
    EXPECT_EQ(dlg.LastRunV->text(), "7");
    ASSERT_EQ(dlg.ListBox->count(), 2);
    EXPECT_EQ(dlg.ListBox->item(1)->text(), "HEIGHT");
    EXPECT_EQ(dlg.ListBox->currentRow(), 0);
    EXPECT_TRUE(dlg.SetValues->isChecked());
    EXPECT_EQ(dlg.Mode(), TAlterMode::Increment);
    EXPECT_EQ(dlg.LastIncBox->title(), "Increment");

    // Clearing hides the value entries; choosing SetValues again brings them back.
    Check(dlg.ClearValues);
    for (QWidget* w : {static_cast<QWidget*>(dlg.FirstValue), static_cast<QWidget*>(dlg.LastIncBox),
                       static_cast<QWidget*>(dlg.IncorLast)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    Check(dlg.SetValues);
    EXPECT_TRUE(dlg.FirstValue->isVisible());
    EXPECT_TRUE(dlg.IncorLast->isVisible());
}

// With a first value of 10 over five runs, "Last Value" 50 steps by (50 - 10) / 4 = 10,
// "Multiplier" 2 doubles each run, and "Increment" 2.5 adds 2.5 each run.
TEST_F(AlterValuesDlgTest, apply_fillsTheChosenVariableInEachMode) {
    const struct {
        QString mode;
        QString second;
        std::vector<Real> runs;
    } cases[] = {
        {"Last Value", "50", {10, 20, 30, 40, 50}},
        {"Multiplier", "2", {10, 20, 40, 80, 160}},
        {"Increment", "2.5", {10, 12.5L, 15, 17.5L, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        TTable table = Table(5);
        TAlterValuesDlg dlg(table);
        int redraws = 0;
        // Apply must report the change exactly once and leave the dialog open.
        dlg.OnTableChanged = [&] { ++redraws; };
        dlg.show();
        ChooseVariable(dlg, 1);
        ChooseMode(dlg, c.mode);
        Type(dlg.FirstValue, "10");
        Type(dlg.IncorLast, c.second);
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(redraws, 1);
        EXPECT_TRUE(table.Changed);
        EXPECT_EQ(Runs(table, 1), c.runs);
        // The variable that was not chosen keeps its values.
        EXPECT_EQ(Runs(table, 0), Runs(Table(5), 0));
    }
}

TEST_F(AlterValuesDlgTest, ok_limitsTheRunsToTheTableAndCloses) {
    TTable table = Table(12);
    TAlterValuesDlg dlg(table);
    dlg.show();
    Type(dlg.FirstRunV, "10");
    // 9999 is cut to the table's 12 runs. Runs 10 to 12 then get 1, 2 and 3, while run 9 (index 8)
    // keeps its value 9.
    Type(dlg.LastRunV, "9999");
    Type(dlg.FirstValue, "1");
    Type(dlg.IncorLast, "1");
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(table.AlterFirstRun, 10);
    EXPECT_EQ(table.AlterLastRun, 12);
    EXPECT_EQ(dlg.LastRunV->text(), "12");
    const std::vector<Real> runs = Runs(table, 0);
    EXPECT_EQ(runs[8], 9);
    EXPECT_EQ((std::vector<Real>(runs.begin() + 9, runs.end())), (std::vector<Real>{1, 2, 3}));
}

TEST_F(AlterValuesDlgTest, clearValues_makesTheRunsEnterValue) {
    TTable table = Table(5);
    TAlterValuesDlg dlg(table);
    dlg.show();
    // A first run of -4 is raised to 1, so runs 1 and 2 are cleared and runs 3 to 5 keep their
    // values.
    Type(dlg.FirstRunV, "-4");
    Type(dlg.LastRunV, "2");
    Check(dlg.ClearValues);
    // The value entries are not read when clearing.
    dlg.FirstValue->setText("not a number");
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    EXPECT_EQ(dlg.FirstRunV->text(), "1");
    EXPECT_EQ(Runs(table, 0), (std::vector<Real>{TableEnterValue, TableEnterValue, 3, 4, 5}));
    // No beep: the negative first run is corrected, not refused.
    EXPECT_TRUE(platform.Of("beep").isEmpty());
}

TEST_F(AlterValuesDlgTest, refusedEntry_keepsTheDialogOpenWithTheEditSelected) {
    const struct {
        const char* edit;
        QString text;
    } cases[] = {
        {"FirstRunV", "one"}, {"FirstRunV", "6"}, {"LastRunV", "2.5"},
        {"FirstValue", "1e"}, {"IncorLast", ""},  {"IncorLast", "-"},
    };
    // Each case has one bad entry: a word, a first run of 6 on five runs, a fractional run, a
    // broken exponent, an empty value and a lone minus.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " '" + c.text.toStdString() + "'");
        // Cleared so that the beep count belongs to this case alone.
        platform.Log.clear();
        TTable table = Table(5);
        TAlterValuesDlg dlg(table);
        dlg.show();
        // Valid values go in first, so only the case's edit is wrong.
        Type(dlg.FirstValue, "1");
        Type(dlg.IncorLast, "1");
        auto* edit = dlg.findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        Type(edit, c.text);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.TableChanged());
        EXPECT_EQ(platform.Of("beep").size(), 1);
        // The refused edit gets the focus, with its whole text selected.
        EXPECT_EQ(dlg.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), c.text);
        EXPECT_EQ(Runs(table, 0), Runs(Table(5), 0));
        EXPECT_FALSE(table.Changed);
    }
}

TEST_F(AlterValuesDlgTest, noVariableChosen_beeps) {
    TTable table = Table(5);
    TAlterValuesDlg dlg(table);
    dlg.show();
    Type(dlg.FirstValue, "1");
    Type(dlg.IncorLast, "1");
    // With no variable selected, OK must beep and change nothing.
    dlg.ListBox->clearSelection();
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(platform.Of("beep").size(), 1);
    EXPECT_FALSE(table.Changed);
}
