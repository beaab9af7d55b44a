// The table window in the main window: opening table files, one table at a time, Save and Save as,
// the Windows menu's Table item, the menus the table window enables and the Parametrics menu's dialogs.
#include "altervaluesdlg.h"
#include "appfixture.h"
#include "editform.h"
#include "insertrunsdlg.h"
#include "newtabledlg.h"
#include "tablecells.h"
#include "tablefile.h"
#include "tableform.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace bramoli::test {

namespace {

// Each test starts from a deck RUN.DCK with the constants A and B, and a table RUN.TBL made from
// it. The table has three runs, one set value and a stored geometry. The helpers reach the open
// table form, the main window's actions and the table file as it lies on disk.
class TableWindow : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The deck and the table share the base name RUN. The Table item test relies on this,
        // since opening the deck offers RUN.TBL as its table.
        deck = dir.filePath("RUN.DCK");
        table = dir.filePath("RUN.TBL");
        WriteFile(deck, "CONSTANTS 2\r\nA=1\r\nB=2\r\nEND\r\n");
        TTable t = NewTable(ToStd(deck), {"A", "B"}, 3);
        // Values is indexed by run from 1. Values[3] of the second variable is run 3 of B, which
        // the tests read at model row 2, column 1 as "2.500".
        t.Variables[1].Values[3] = 2.5L;
        // The stored size is larger than three runs and two variables need, so the first test can
        // check that opening fits the window to the table instead.
        t.Geometry = {0, 0, 0, 0, 500, 400};
        // An ASSERT in SetUp ends the test before its body runs if the table file could not be
        // written.
        ASSERT_TRUE(WriteTableFile(ToStd(table), t).Ok());
    }
    // Gives null when no table window is open, or when the stored form is not a TTableForm.
    TTableForm* Table() const { return qobject_cast<TTableForm*>(AppState().TableForm.data()); }
    QAction* Item(const char* name) const { return window->ActionNamed(QString::fromLatin1(name)); }
    /// The table file as read back.
    TTable Stored(const QString& path) const {
        TTable t;
        // This uses EXPECT because gtest's ASSERT cannot be used in a function that returns a
        // value. If reading fails, a default TTable comes back.
        EXPECT_TRUE(ReadTableFile(ToStd(path), t).Ok());
        return t;
    }

    QString deck, table;
};

TEST_F(TableWindow, openingATableFileShowsItInTheTableWindow) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(table);
    TTableForm* form = Table();
    ASSERT_TRUE(form);
    // On failure, prints every message joined by "|", so an unexpected question shows in the
    // output.
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    EXPECT_EQ(form->windowTitle(), table);
    EXPECT_EQ(form->Grid()->model()->index(2, 1).data().toString(), "2.500");
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(Item("Table1")->text(), "Table " + table);
    EXPECT_TRUE(Item("Table1")->isEnabled());
    EXPECT_EQ(AppState().CurrentForm, form);
    // Streaming the action name makes a failure name the action whose enabled state is wrong.
    for (const char* on : {"RunTable1", "AlterTable1", "InsertDeleteRuns1", "InsertDeleteVars1", "Cut1",
                           "Copy1", "Paste1", "Save1", "Saveas1", "Print1"})
        EXPECT_TRUE(Item(on)->isEnabled()) << on;
    for (const char* off : {"Calculate1", "NewTable1", "Find1", "Replace1", "ModifyPlot1", "Undo1"})
        EXPECT_FALSE(Item(off)->isEnabled()) << off;
    // The stored client area is larger than the table: the window is fitted to its three runs and two
    // variables.
    EXPECT_EQ(form->ClientSize(), QSize(46 + 2 * 91, 31 + 3 * 21));
}

// Opening a file asks the windows it will close their question first (as every opening does here);
// the open table then goes without a second question.
TEST_F(TableWindow, thereIsOneTableAtATime) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(table);
    // A QPointer turns null when the form is deleted, so the test can see the first window go
    // without holding a dangling pointer.
    QPointer<TTableForm> first = Table();
    ASSERT_TRUE(first);
    // Editing marks the table as changed, which is what makes reopening ask its question.
    ASSERT_TRUE(GridSetEditText(first->Table(), 1, 1, "9"));
    platform.Answer("message", mrNo);
    w.ReadaFile(table);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(Table());
    EXPECT_EQ(w.DocumentWindows().size(), 1);
    EXPECT_EQ(platform.Messages(), QStringList{table + " has been changed.  Save it?"});
    // TableEnterValue is what the fixture left in every cell it did not set. Finding it still
    // stored shows that answering No wrote nothing.
    EXPECT_EQ(Stored(table).Variables[0].Values[1], TableEnterValue) << "No saves nothing";
}

TEST_F(TableWindow, saveWritesTheTableAndSaveAsProposesTheCaption) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(table);
    ASSERT_TRUE(Table());
    ASSERT_TRUE(GridSetEditText(Table()->Table(), 1, 2, "7.25"));
    w.Save1Click();
    EXPECT_FALSE(Table()->Modified());
    EXPECT_EQ(Stored(table).Variables[0].Values[2], 7.25L);

    const QString other = dir.filePath("OTHER.TBL");
    // The save dialog's reply is queued before Saveas1Click, which consumes it.
    platform.AnswerFile("save", other);
    w.Saveas1Click();
    // FileRequests records each file dialog, so the last entry is the Save as request. Its
    // proposed name is the current caption.
    EXPECT_EQ(platform.FileRequests.last().FileName, table);
    EXPECT_EQ(platform.FileRequests.last().FilterIndex, 8);
    EXPECT_EQ(Stored(other).Variables[0].Values[2], 7.25L);
    EXPECT_EQ(Table()->windowTitle(), other);
}

TEST_F(TableWindow, editCommandsGoToTheTable) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(table);
    ASSERT_TRUE(Table());
    // Grid cells are given as column then row, with the headers at 0. Cell (2, 3) is
    // Variables[1].Values[3], the 2.5 from SetUp, and cell (1, 1) is Variables[0].Values[1].
    Table()->Grid()->SetCurrentCell(2, 3);
    w.Copy1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "2.500");
    QApplication::clipboard()->setText("4");
    Table()->Grid()->SetCurrentCell(1, 1);
    w.Paste1Click();
    EXPECT_EQ(Table()->Table().Variables[0].Values[1], 4.0L);
    // Cut copies the cell's formatted text, "4.000", and then resets the cell to TableEnterValue.
    w.Cut1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "4.000");
    EXPECT_EQ(Table()->Table().Variables[0].Values[1], TableEnterValue);
}

TEST_F(TableWindow, tableItemBringsTheWindowOrOpensTheDecksTable) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(deck);
    EXPECT_EQ(Item("Table1")->text(), "Table " + table);
    EXPECT_FALSE(Table()) << "a deck offers its table without opening it";
    w.Table1Click();
    ASSERT_TRUE(Table());
    EXPECT_EQ(AppState().CurrentForm, Table());
    // Makes the deck's editor the active window, so the second click must bring the existing table
    // to the front rather than open another.
    Activate(w.DocumentWindows().first());
    w.Table1Click();
    EXPECT_EQ(w.MdiArea()->activeSubWindow()->widget(), Table());
}

TEST_F(TableWindow, closingTheChangedTablesFrameAsksAndCancelKeepsIt) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(table);
    ASSERT_TRUE(Table());
    // The table form sits inside an MDI frame. Closing that frame is what triggers the save
    // question.
    auto* sub = qobject_cast<QMdiSubWindow*>(Table()->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->close()) << "unchanged: closes without a question";
    // Lets the first frame's pending close events run before the file is opened again.
    QApplication::processEvents();
    EXPECT_TRUE(platform.Messages().isEmpty());

    w.ReadaFile(table);
    ASSERT_TRUE(Table());
    ASSERT_TRUE(GridSetEditText(Table()->Table(), 2, 2, "3"));
    sub = qobject_cast<QMdiSubWindow*>(Table()->parentWidget());
    platform.Answer("message", mrCancel);
    // Cancel makes close() return false after exactly one question, and the changed table stays
    // open.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(platform.Messages(), QStringList{table + " has been changed.  Save it?"});
    EXPECT_TRUE(Table());
}

TEST_F(TableWindow, damagedTableFileIsReportedAndNoWindowStays) {
    // 40 bytes of 'x' are not a table file. Reading them must give one message naming the file and
    // leave no window behind.
    WriteFile(table, QByteArray(40, 'x'));
    TDORVANELFORM& w = Open();
    w.ReadaFile(table);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages().first().contains(table));
    EXPECT_FALSE(Table());
    EXPECT_TRUE(w.DocumentWindows().isEmpty());
}

} // namespace

} // namespace bramoli::test

namespace bramoli::test {

namespace {

// Gives the active modal dialog if it has type Dialog, otherwise null. The tests queue it with
// QTimer::singleShot(0) before triggering a menu item, so it runs inside the dialog's own modal
// loop while trigger() blocks.
template <typename Dialog> Dialog* ModalDialog() {
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

} // namespace

// The Parametrics menu through its dialogs: a new table from the active deck, its values altered,
// its runs changed, and every run deleted closing the window through its question.
TEST_F(TableWindow, parametricsMenuMakesAndReshapesTheTable) {
    TDORVANELFORM& w = Open();
    Activate(w.OpenEditor(deck));
    QTimer::singleShot(0, [] {
        auto* dialog = ModalDialog<TNewTableDlg>();
        ASSERT_TRUE(dialog);
        dialog->Runs->setText("4");
        QTest::mouseClick(dialog->IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    Item("NewTable1")->trigger();
    TTableForm* form = Table();
    ASSERT_TRUE(form);
    // The new table takes its name from the active deck: RUN.DCK gives RUN.TBL, the fixture's
    // path.
    EXPECT_EQ(form->windowTitle(), table);
    EXPECT_EQ(form->Table().RunCount, 4);
    ASSERT_EQ(form->Table().Variables.size(), 2u);
    EXPECT_EQ(form->Table().Variables[0].Name, "A");
    EXPECT_EQ(form->Grid()->model()->index(3, 1).data().toString(), "Enter value"); // run 4 of B
    EXPECT_EQ(Item("Table1")->text(), "Table " + table);
    // A table made but not yet saved counts as changed.
    EXPECT_TRUE(form->Modified());

    Activate(form);
    QTimer::singleShot(0, [] {
        auto* dialog = ModalDialog<TAlterValuesDlg>();
        ASSERT_TRUE(dialog);
        // With first value 10 and increment 2.5, run 4 of A becomes 10 + 3 × 2.5 = 17.5, shown as
        // "17.50".
        dialog->FirstValue->setText("10");
        dialog->IncorLast->setText("2.5");
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    Item("AlterTable1")->trigger();
    EXPECT_EQ(form->Grid()->model()->index(3, 0).data().toString(), "17.50"); // run 4 of A

    QTimer::singleShot(0, [] {
        auto* dialog = ModalDialog<TInsertRunsDlg>();
        ASSERT_TRUE(dialog);
        // Inserting 2 runs into the 4 gives 6, in the table and in the grid model alike.
        dialog->RowsEdit->setText("2");
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    Item("InsertDeleteRuns1")->trigger();
    EXPECT_EQ(form->Table().RunCount, 6);
    EXPECT_EQ(form->Grid()->model()->rowCount(), 6);

    // Deleting every run closes the window through its question: Cancel keeps it (also once the
    // deferred deletes have run), No lets it go. Each dialog must have been shown, so that no scripted
    // answer is left waiting for a later one.
    int shown = 0;
    // Each call queues one handler, which asks to delete 6 runs, all of them, by checking
    // DeleteButton. It counts its dialogs in shown.
    const auto deleteAll = [&shown] {
        QTimer::singleShot(0, [&shown] {
            auto* dialog = ModalDialog<TInsertRunsDlg>();
            ASSERT_TRUE(dialog);
            ++shown;
            dialog->RowsEdit->setText("6");
            dialog->DeleteButton->setChecked(true);
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
    };
    QPointer<TTableForm> kept = form;
    // Giving the form the fixture's file name makes the question name that file. The snapshot
    // taken next lets the test prove that neither Cancel nor No writes to it.
    form->SetFileName(table);
    const QByteArray stored = ReadFile(table);
    platform.Cancel("message");
    deleteAll();
    Item("InsertDeleteRuns1")->trigger();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(platform.Messages().last(), table + " has been changed.  Save it?");
    // Runs pending deleteLater calls, so a form marked for deletion would really be gone before
    // the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(kept);
    ASSERT_EQ(Table(), form);
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(form->Table().RunCount, 6);
    EXPECT_EQ(form->Grid()->model()->index(5, 0).data().toString(), "17.50"); // old run 4, after 2 new
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(ReadFile(table), stored) << "Cancel saves nothing";
    platform.Answer("message", mrNo);
    deleteAll();
    Item("InsertDeleteRuns1")->trigger();
    EXPECT_EQ(shown, 2);
    // After No, flushing the deferred deletes destroys the form, and no table form remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(ReadFile(table), stored) << "No saves nothing";
}

TEST_F(TableWindow, newTableOnADeckWithoutConstantsWarnsAndMakesNothing) {
    TDORVANELFORM& w = Open();
    const QString plain = dir.filePath("PLAIN.DCK");
    // A deck holding only END has no CONSTANTS block.
    WriteFile(plain, "END\r\n");
    Activate(w.OpenEditor(plain));
    // No dialog handler is queued here, so the command is expected to stop at the warning without
    // opening a dialog.
    Item("NewTable1")->trigger();
    EXPECT_EQ(platform.Messages(),
              QStringList{"File " + plain + " does not have any KALMOS Constant statements."});
    EXPECT_EQ(Table(), nullptr);
}

} // namespace bramoli::test
