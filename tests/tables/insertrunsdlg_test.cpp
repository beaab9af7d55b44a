// The insert or delete runs dialog on its real widgets offscreen: inserting and deleting at each
// position, deleting every run, and refused entries. Messages are recorded by the scripted platform.
#include "insertrunsdlg.h"

#include "scriptedplatform.h"
#include "tabledialogtest.h"

#include <QLineEdit>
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

// The value of a run not yet entered; every inserted run holds it.
constexpr Real E = TableEnterValue;

// Five-run tables in these tests hold 1 to 5 in the first variable and ten times that in the
// second, as the expected runs below require.
TTable Table(int runs) {
    return test::TwoVariableTable(runs);
}

/// The entries of one use of the dialog.
struct Entries {
    QString rows;
    bool insert;
    // The object name of the radio button, which Enter looks up with findChild.
    const char* position; // "Attop", "Atbottom" or "AfterRow"
    // Typed only when the "After row" edit is enabled.
    QString afterRow = "2";
};

// The steps follow the dialog's own order. The "After row" edit is enabled only while that
// position is checked, so it can be typed only after the position is chosen.
void Enter(TInsertRunsDlg& dlg, const Entries& e) {
    Type(dlg.RowsEdit, e.rows);
    Check(e.insert ? dlg.InsertButton : dlg.DeleteButton);
    Check(dlg.findChild<QRadioButton*>(e.position));
    if (dlg.AfterRowEdit->isEnabled())
        Type(dlg.AfterRowEdit, e.afterRow);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
}

// Each test gets its own scripted platform, which records messages and beeps.
class InsertRunsDlgTest : public ::testing::Test {
protected:
    ScopedScriptedPlatform platform;
};

} // namespace

TEST_F(InsertRunsDlgTest, activate_showsTheStartingState) {
    TTable table = Table(5);
    TInsertRunsDlg dlg(table);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Insert or Delete Table Runs");
    EXPECT_EQ(dlg.RowsEdit->text(), "10");
    EXPECT_TRUE(dlg.InsertButton->isChecked());
    EXPECT_TRUE(dlg.Attop->isChecked());
    EXPECT_EQ(dlg.AfterRowEdit->text(), "2");
    EXPECT_FALSE(dlg.AfterRowEdit->isEnabled());
    // Only the "After row" position enables its edit; picking another position disables it again.
    Check(dlg.AfterRow);
    EXPECT_TRUE(dlg.AfterRowEdit->isEnabled());
    Check(dlg.Atbottom);
    EXPECT_FALSE(dlg.AfterRowEdit->isEnabled());
}

TEST_F(InsertRunsDlgTest, ok_insertsAndDeletesAtThePosition) {
    // Worked cases: inserting 2 after row 3 of runs 1 to 5 gives 1, 2, 3, E, E, 4, 5. A delete
    // that would run past the last run removes the last runs instead: deleting 3 after row 4
    // removes runs 3 to 5 and leaves 1, 2.
    const struct {
        const char* name;
        Entries entries;
        std::vector<Real> runs; // the first variable's runs afterwards
    } cases[] = {
        {"insert 2 after row 3", {"2", true, "AfterRow", "3"}, {1, 2, 3, E, E, 4, 5}},
        {"insert 1 at top", {"1", true, "Attop"}, {E, 1, 2, 3, 4, 5}},
        {"insert 2 at bottom", {"2", true, "Atbottom"}, {1, 2, 3, 4, 5, E, E}},
        {"insert 0 changes nothing", {"0", true, "Attop"}, {1, 2, 3, 4, 5}},
        {"delete 2 at top", {"2", false, "Attop"}, {3, 4, 5}},
        {"delete 2 after row 1", {"2", false, "AfterRow", "1"}, {1, 4, 5}},
        {"delete 3 after row 4 keeps the first runs", {"3", false, "AfterRow", "4"}, {1, 2}},
        {"delete 1 at bottom keeps the first runs", {"1", false, "Atbottom"}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTable table = Table(5);
        // The alter range starts as runs 2 to 3. After every edit its last run must equal the new
        // run count.
        table.AlterFirstRun = 2;
        table.AlterLastRun = 3;
        TInsertRunsDlg dlg(table);
        dlg.show();
        Enter(dlg, c.entries);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.ClosesTable());
        // A valid entry gives no message.
        EXPECT_TRUE(platform.Messages().isEmpty());
        const auto count = static_cast<int>(c.runs.size());
        EXPECT_EQ(table.RunCount, count);
        EXPECT_EQ(table.AlterLastRun, count);
        EXPECT_TRUE(TableShapeOk(table));
        EXPECT_TRUE(table.Changed);
        EXPECT_EQ(Runs(table, 0), c.runs);
        // The second variable's runs are ten times the first's, with E kept as E.
        std::vector<Real> second;
        for (Real v : c.runs)
            second.push_back(v == E ? E : 10 * v);
        EXPECT_EQ(Runs(table, 1), second);
    }
}

TEST_F(InsertRunsDlgTest, deletingEveryRun_closesTheTableAndLeavesItAlone) {
    // Deleting 5 or 7 runs from a table of 5 runs deletes every run.
    for (const QString rows : {"5", "7"}) {
        SCOPED_TRACE(rows.toStdString());
        TTable table = Table(5);
        TInsertRunsDlg dlg(table);
        dlg.show();
        // The position is not read: even an "After row" out of range closes the table.
        Enter(dlg, {rows, false, "AfterRow", "99"});
        // The dialog accepts but leaves the table to its caller. ClosesTable is set, and the runs,
        // the count and Changed stay as they were.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.ClosesTable());
        EXPECT_EQ(table.RunCount, 5);
        EXPECT_EQ(Runs(table, 0), Runs(Table(5), 0));
        EXPECT_FALSE(table.Changed);
        EXPECT_TRUE(platform.Messages().isEmpty());
    }
}

TEST_F(InsertRunsDlgTest, refusedEntry_keepsTheDialogOpenWithTheEditSelected) {
    // Worked limits: 9995 runs inserted into a table of 5 would make 10000, and the cap of 9999
    // leaves room for 9994. "After row" takes 0 to 5 for a table of 5 runs.
    const struct {
        const char* name;
        Entries entries;
        // The object name of the edit that must get the focus after the refusal.
        const char* focused;
        QString message; // empty: a beep alone
    } cases[] = {
        {"rows not a number", {"many", true, "Attop"}, "RowsEdit", ""},
        {"rows not whole", {"1.5", false, "Attop"}, "RowsEdit", ""},
        {"after row not a number", {"1", true, "AfterRow", "x"}, "AfterRowEdit", ""},
        {"after row past the runs",
         {"1", true, "AfterRow", "6"},
         "AfterRowEdit",
         "\"After row\" must be a row number from 0 to 5."},
        {"after row below 0",
         {"1", false, "AfterRow", "-1"},
         "AfterRowEdit",
         "\"After row\" must be a row number from 0 to 5."},
        {"more than 9999 runs",
         {"9995", true, "Atbottom"},
         "RowsEdit",
         "A table holds at most 9999 runs; this one has 5, so no more than 9994 can be inserted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform belongs to the fixture and lives across the cases, so its log is cleared
        // for each one.
        platform.Log.clear();
        TTable table = Table(5);
        TInsertRunsDlg dlg(table);
        dlg.show();
        Enter(dlg, c.entries);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(platform.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Every refusal beeps once, with or without a message.
        EXPECT_EQ(platform.Of("beep").size(), 1);
        auto* edit = dlg.findChild<QLineEdit*>(c.focused);
        EXPECT_EQ(dlg.focusWidget(), edit);
        // The whole text of the edit is selected, so typing replaces it.
        EXPECT_EQ(edit->selectedText(), edit->text());
        // A refused entry leaves the table as it was.
        EXPECT_EQ(table.RunCount, 5);
        EXPECT_FALSE(table.Changed);
    }
}
