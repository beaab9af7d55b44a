// The new-table dialog on its real widgets offscreen: the two lists, the move buttons and drops with
// their order rules, the panel, and OK in both modes. Messages are recorded by the scripted platform.
#include "newtabledlg.h"

#include "scriptedplatform.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace bramoli;

namespace {

// A deck constant carrying the range text and label that the dialog's panel shows.
TFormVariable Constant(const std::string& name, const std::string& range = {},
                       const std::string& label = {}) {
    TFormVariable c;
    c.Name = name;
    c.RangeText = range;
    c.Label = label;
    return c;
}

/// The deck's constants in deck order; one without a name, which no list shows.
TDeckConstantList Constants() {
    // The deck order C, A, D, B differs from sorted order, so the sorting done by the lists can be
    // seen.
    return {Constant("C"), Constant("A", "[m]", "Wall height"), Constant(""), Constant("D"), Constant("B")};
}

// The item texts, from top to bottom.
QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

/// Selects the named entries as a user does: a click on the first, Ctrl+click on the others.
void Select(QListWidget* list, const QStringList& names) {
    for (int k = 0; k < names.size(); ++k) {
        const QList<QListWidgetItem*> found = list->findItems(names[k], Qt::MatchExactly);
        // An ASSERT inside a void helper ends only the helper; the test goes on with the failure
        // recorded.
        ASSERT_EQ(found.size(), 1) << names[k].toStdString();
        // Clicks land at the item's center in viewport coordinates, because an item view receives
        // mouse events on its viewport.
        const QPoint at = list->visualItemRect(found[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          at);
    }
    // Checks that the clicks gave exactly the wanted selection and nothing more.
    ASSERT_EQ(list->selectedItems().size(), names.size());
}

/// The data of a drag of the selected entries, as the list hands it to the drag.
std::unique_ptr<QMimeData> Dragged(QListWidget* from) {
    // mimeData returns a new object that the caller owns, hence the unique_ptr.
    return std::unique_ptr<QMimeData>(from->model()->mimeData(from->selectionModel()->selectedIndexes()));
}

/// Drops the data onto the list as the drag and drop machinery delivers it.
void Drop(QListWidget* onto, const QMimeData* data) {
    ASSERT_NE(data, nullptr);
    // Any point inside the viewport serves; the tests never check where a drop lands.
    const QPoint at(5, 5);
    // The enter event goes first, as it does in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(onto->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Whatever the desktop proposes, a move would have the dragging list remove the rows itself.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(onto->viewport(), &drop);
    // A refused drop needs no check. An accepted drop must have been turned into a copy, so the
    // moves seen in the lists are the dialog's own.
    if (drop.isAccepted()) {
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
}

class NewTableDlgTest : public ::testing::Test {
protected:
    ScopedScriptedPlatform platform;
};

} // namespace

TEST_F(NewTableDlgTest, activate_offersTheNamedConstantsSorted) {
    TNewTableDlg dlg("/decks/HOUSE.DCK", Constants());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "New Parametric Table");
    // The dialog proposes 10 runs.
    EXPECT_EQ(dlg.Runs->text(), "10");
    EXPECT_EQ(Texts(dlg.SrcList), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(dlg.DstList->count(), 0);
    EXPECT_TRUE(dlg.IncludeBtn->isEnabled());
    EXPECT_TRUE(dlg.IncAllBtn->isEnabled());
    EXPECT_FALSE(dlg.ExcludeBtn->isEnabled());
    EXPECT_FALSE(dlg.ExAllBtn->isEnabled());
    // OK stays disabled until the table list has an entry.
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    // The run count is chosen first: typing replaces the proposed one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_EQ(QApplication::focusWidget(), dlg.Runs);
    QTest::keyClicks(dlg.Runs, "3");
    EXPECT_EQ(dlg.Runs->text(), "3");
}

TEST_F(NewTableDlgTest, moves_keepTheirOrderRules) {
    // One move: a selection moved with ">", or everything moved with ">>" when the selection is
    // empty. The case then gives both lists and the selection left in the file list.
    struct Case {
        const char* name;
        QStringList selected;   // empty: every entry with ">>"
        QStringList table;      // "Parameters in Table" afterwards
        QStringList file;       // "Parameters in File" afterwards
        QString selectedInFile; // the entry selected near the first one moved, empty for none
    };
    // ">" puts the moved entries in reverse list order, so A, B, C become C, B, A, while ">>"
    // keeps A, B, C, D. The entry left selected in the file list is the first remaining one after
    // the first moved entry, or else the last remaining one: D, then C, then C.
    const Case cases[] = {
        {"> reverses a selection", {"A", "B", "C"}, {"C", "B", "A"}, {"D"}, "D"},
        {"> of entries apart", {"B", "D"}, {"D", "B"}, {"A", "C"}, "C"},
        {"> of the last entry", {"D"}, {"D"}, {"A", "B", "C"}, "C"},
        {">> keeps the list order", {}, {"A", "B", "C", "D"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNewTableDlg dlg("/decks/HOUSE.DCK", Constants());
        dlg.show();
        if (c.selected.isEmpty()) {
            QTest::mouseClick(dlg.IncAllBtn, Qt::LeftButton);
        } else {
            Select(dlg.SrcList, c.selected);
            QTest::mouseClick(dlg.IncludeBtn, Qt::LeftButton);
        }
        EXPECT_EQ(Texts(dlg.DstList), c.table);
        EXPECT_EQ(Texts(dlg.SrcList), c.file);
        // Focus stays on the file list after a move.
        EXPECT_EQ(dlg.focusWidget(), dlg.SrcList);
        const QList<QListWidgetItem*> selected = dlg.SrcList->selectedItems();
        EXPECT_EQ(selected.isEmpty() ? QString() : selected[0]->text(), c.selectedInFile);
        EXPECT_TRUE(dlg.OKBtn->isEnabled());
        // ">" is enabled only while the file list has entries.
        EXPECT_EQ(dlg.IncludeBtn->isEnabled(), !c.file.isEmpty());
    }
}

TEST_F(NewTableDlgTest, movingBack_returnsEntriesToTheirSortedPlace) {
    TNewTableDlg dlg("/decks/HOUSE.DCK", Constants());
    dlg.show();
    Select(dlg.SrcList, {"B"});
    QTest::mouseClick(dlg.IncludeBtn, Qt::LeftButton);
    Select(dlg.SrcList, {"D"});
    QTest::mouseClick(dlg.IncludeBtn, Qt::LeftButton);
    // Separate moves add at the end of the table list, so B stays above D; the reversal happens
    // only within one move.
    ASSERT_EQ(Texts(dlg.DstList), QStringList({"B", "D"}));

    Select(dlg.DstList, {"B"});
    // "<" returns B to its sorted place between A and C, and focus stays on the table list.
    QTest::mouseClick(dlg.ExcludeBtn, Qt::LeftButton);
    EXPECT_EQ(Texts(dlg.SrcList), QStringList({"A", "B", "C"}));
    EXPECT_EQ(dlg.focusWidget(), dlg.DstList);

    // "<<" empties the table list, which disables OK and "<".
    QTest::mouseClick(dlg.ExAllBtn, Qt::LeftButton);
    EXPECT_EQ(Texts(dlg.SrcList), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(dlg.DstList->count(), 0);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.ExcludeBtn->isEnabled());
}

TEST_F(NewTableDlgTest, drop_movesLikeTheButtons_onlyFromTheOtherList) {
    TNewTableDlg dlg("/decks/HOUSE.DCK", Constants());
    dlg.show();
    Select(dlg.SrcList, {"A", "C"});
    // A drop back onto the list it came from, or of anything else, changes nothing.
    Drop(dlg.SrcList, Dragged(dlg.SrcList).get());
    // Plain text naming an entry is not list-item data, so the table list ignores it.
    QMimeData text;
    text.setText("A");
    Drop(dlg.DstList, &text);
    EXPECT_EQ(dlg.DstList->count(), 0);

    // A drop from the other list moves the entries as ">" does: A and C arrive reversed, as C, A.
    Drop(dlg.DstList, Dragged(dlg.SrcList).get());
    EXPECT_EQ(Texts(dlg.DstList), QStringList({"C", "A"}));
    EXPECT_EQ(Texts(dlg.SrcList), QStringList({"B", "D"}));

    Select(dlg.DstList, {"A"});
    // A, dropped back, returns to its sorted place before B.
    Drop(dlg.SrcList, Dragged(dlg.DstList).get());
    EXPECT_EQ(Texts(dlg.SrcList), QStringList({"A", "B", "D"}));
    EXPECT_EQ(Texts(dlg.DstList), QStringList({"C"}));
}

TEST_F(NewTableDlgTest, pressOnEntry_showsItsRangeTextAndLabel) {
    TNewTableDlg dlg("/decks/HOUSE.DCK", Constants());
    dlg.show();
    Select(dlg.SrcList, {"A"});
    // Selecting A shows its range text and label.
    EXPECT_EQ(dlg.Label1->text(), "[m]");
    EXPECT_EQ(dlg.Label2->text(), "Wall height");
    QTest::mouseClick(dlg.IncludeBtn, Qt::LeftButton);
    Select(dlg.SrcList, {"B"});
    // B has no range text, so the panel clears it.
    EXPECT_EQ(dlg.Label1->text(), "");
    // A selection in the table list updates the panel too.
    Select(dlg.DstList, {"A"});
    EXPECT_EQ(dlg.Label2->text(), "Wall height");
}

TEST_F(NewTableDlgTest, ok_makesTheTableNamedAfterTheDeck) {
    // The table name is the deck name with its extension, if it has one, replaced by .TBL. A dot
    // in a directory name is not an extension, and the base name keeps its case, giving house.TBL.
    const struct {
        std::string deck;
        std::string table;
    } cases[] = {
        {"/decks/HOUSE.DCK", "/decks/HOUSE.TBL"},
        {"/decks/HOUSE", "/decks/HOUSE.TBL"},
        {"/runs.2/house.dck", "/runs.2/house.TBL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        TNewTableDlg dlg(c.deck, Constants());
        dlg.show();
        // B and D are selected in that order; ">" reverses them, so the table's columns are D,
        // then B.
        Select(dlg.SrcList, {"B", "D"});
        QTest::mouseClick(dlg.IncludeBtn, Qt::LeftButton);
        // The run count is typed after the moves.
        dlg.Runs->setText("12");
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // In this mode TakeTable yields the new table; in variables mode it yields nothing.
        std::optional<TTable> table = dlg.TakeTable();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->FileName, c.table);
        EXPECT_EQ(table->DeckName.Text, c.deck);
        EXPECT_TRUE(table->Changed);
        ASSERT_EQ(table->RunCount, 12);
        EXPECT_EQ(table->AlterLastRun, 12);
        ASSERT_EQ(table->Variables.size(), 2u);
        EXPECT_EQ(table->Variables[0].Name, "D");
        EXPECT_EQ(table->Variables[1].Name, "B");
        // Columns are numbered from 1 in table order.
        EXPECT_EQ(table->Variables[1].Column, 2);
        for (const TTableVariable& v : table->Variables) {
            // Runs are numbered from 1 to RunCount.
            for (int r = 1; r <= 12; ++r)
                EXPECT_EQ(GetS(*table, v.Column, r), "Enter value");
        }
    }
}

TEST_F(NewTableDlgTest, ok_refusesRunCountsOutsideTheLimits) {
    // Run counts must lie from 1 to 9999. Text that is not a whole number gets a different message
    // that quotes it.
    const struct {
        QString runs;
        QString message;
    } cases[] = {
        {"0", "The number of runs must be between 1 and 9999."},
        {"10000", "The number of runs must be between 1 and 9999."},
        {"ten", "'ten' is not a valid whole number."},
        {"2.5", "'2.5' is not a valid whole number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs.toStdString());
        // The fixture's platform outlives each case, so its log is cleared.
        platform.Log.clear();
        TNewTableDlg dlg("/decks/HOUSE.DCK", Constants());
        dlg.show();
        // ">>" fills the table list, which enables OK.
        QTest::mouseClick(dlg.IncAllBtn, Qt::LeftButton);
        dlg.Runs->setText(c.runs);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        EXPECT_EQ(platform.Messages(), QStringList{c.message});
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), dlg.Runs);
        // The whole entry is selected, so typing replaces it.
        EXPECT_EQ(dlg.Runs->selectedText(), c.runs);
        // No table is made after a refusal.
        EXPECT_FALSE(dlg.TakeTable());
    }
}

TEST_F(NewTableDlgTest, variablesMode_keepsTheValuesOfVariablesThatStay) {
    // A three-run table that includes OLD, a variable not among the deck's constants.
    TTable table = NewTable("/decks/HOUSE.DCK", {"B", "OLD", "C"}, 3);
    for (int r = 1; r <= 3; ++r) {
        table.Variables[0].Values[static_cast<std::size_t>(r)] = 10 + r;
        table.Variables[2].Values[static_cast<std::size_t>(r)] = 30 + r;
    }
    table.Variables[2].FormatStyle = TableFormatFixed;
    // Changed is cleared so that the true checked later can only come from the dialog.
    table.Changed = false;

    // Built from an existing table, the dialog edits that table's variables in place.
    TNewTableDlg dlg(table, Constants());
    dlg.show();
    EXPECT_TRUE(dlg.VariablesMode());
    // The table list keeps the table's column order, OLD included, and the file list offers the
    // remaining named constants.
    EXPECT_EQ(Texts(dlg.DstList), QStringList({"B", "OLD", "C"}));
    EXPECT_EQ(Texts(dlg.SrcList), QStringList({"A", "D"}));
    // The run count cannot change in this mode.
    EXPECT_FALSE(dlg.Runs->isEnabled());

    // Worked: B and OLD go back, then A and B come in reversed after C, giving C, B, A.
    Select(dlg.DstList, {"B", "OLD"});
    QTest::mouseClick(dlg.ExcludeBtn, Qt::LeftButton);
    Select(dlg.SrcList, {"A", "B"});
    QTest::mouseClick(dlg.IncludeBtn, Qt::LeftButton);
    ASSERT_EQ(Texts(dlg.DstList), QStringList({"C", "B", "A"}));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // OK changes the given table and makes no new one.
    EXPECT_FALSE(dlg.TakeTable());

    ASSERT_EQ(table.Variables.size(), 3u);
    EXPECT_TRUE(table.Changed);
    EXPECT_EQ(table.RunCount, 3);
    // The columns are renumbered 1 to 3 in the new order.
    const char* names[] = {"C", "B", "A"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(table.Variables[k].Name, names[k]);
        EXPECT_EQ(table.Variables[k].Column, static_cast<int>(k) + 1);
    }
    // The format style follows C to its new column.
    EXPECT_EQ(table.Variables[0].FormatStyle, TableFormatFixed);
    // Values follow their variable. C keeps 31 to 33, and B keeps 11 to 13 even though it was
    // removed and added again. The new A holds TableEnterValue, and OLD is gone.
    for (int r = 1; r <= 3; ++r) {
        const auto i = static_cast<std::size_t>(r);
        EXPECT_EQ(table.Variables[0].Values[i], 30 + r);
        EXPECT_EQ(table.Variables[1].Values[i], 10 + r);
        EXPECT_EQ(table.Variables[2].Values[i], TableEnterValue);
    }
}
