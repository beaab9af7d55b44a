// The table window on the offscreen platform: typing into cells, the keys and the mouse, the
// clipboard, the close question, table files, fitting and printing.
#include "pdftools.h"
#include "printjob.h"
#include "qtconv.h"
#include "scriptedplatform.h"
#include "shellglobals.h"
#include "tablefile.h"
#include "tableform.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace bramoli;

namespace {

// dir and platform are declared before form, so the window is destroyed first, before the scripted
// platform and the temporary directory.
class TableFormTest : public ::testing::Test {
protected:
    /// A shown window on a table of runs x {A, B, C}; cell (c, r) holds 10 r + c.
    TTableForm& Make(int runs = 4) {
        // Each call replaces the window and destroys the one made before.
        form = std::make_unique<TTableForm>();
        // close() in the tests must not delete a window the unique_ptr owns.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        TTable t = NewTable(ToStd(Path("RUN.DCK")), {"A", "B", "C"}, runs);
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= runs; ++r)
                t.Variables[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)] = 10 * r + c;
        form->SetTable(std::move(t));
        // Each test starts from an unchanged table.
        form->Table().Changed = false;
        form->show();
        // Keys and clicks reach the window only after it is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }
    Real Value(int column, int row) const {
        // Columns count from 1 into Variables. Rows index Values directly, since element 0 is no
        // run.
        return form->Table()
            .Variables[static_cast<std::size_t>(column - 1)]
            .Values[static_cast<std::size_t>(row)];
    }
    QString Shown(int column, int row) const {
        // Model rows and columns start at 0, one below the table's numbering.
        return form->Grid()->model()->index(row - 1, column - 1).data().toString();
    }
    /// Starts editing the cell and returns its editor.
    QLineEdit* EditCell(int column, int row) {
        TTableGrid* grid = form->Grid();
        grid->SetCurrentCell(column, row);
        grid->edit(grid->currentIndex());
        // The open editor is the QLineEdit child of the viewport. If there is none, a failure is
        // reported and null is returned.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        if (!editor)
            ADD_FAILURE() << "no cell editor";
        return editor;
    }
    void Select(int left, int top, int right, int bottom) {
        TTableGrid* grid = form->Grid();
        grid->SetCurrentCell(left, top);
        // ClearAndSelect replaces any earlier selection with the rectangle.
        grid->selectionModel()->select(QItemSelection(grid->model()->index(top - 1, left - 1),
                                                      grid->model()->index(bottom - 1, right - 1)),
                                       QItemSelectionModel::ClearAndSelect);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void WriteDeck(const QString& name) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three constants, one for each of the variables A, B and C.
        f.write("CONSTANTS 3\r\nA=1\r\nB=2\r\nC=3\r\nEND\r\n");
    }
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        // A marker stands in for a missing file, so comparing it with real bytes fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
    std::unique_ptr<TTableForm> form;
};

TEST_F(TableFormTest, newWindowIsFiveRunsOfThreeVariablesToBeEnteredAndChanged) {
    TTableForm f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(f.Kind(), kindTable);
    EXPECT_EQ(f.Grid()->model()->rowCount(), 5);
    EXPECT_EQ(f.Grid()->model()->columnCount(), 3);
    EXPECT_EQ(f.Grid()->model()->index(0, 0).data().toString(), "Enter value");
    // A new window counts as changed.
    EXPECT_TRUE(f.Modified());
    EXPECT_EQ(AppState().TableForm, &f);
    // Fitted to the whole table: run column and header row, each cell with its grid line.
    EXPECT_EQ(f.ClientSize(), QSize(46 + 3 * 91, 31 + 5 * 21));
}

TEST_F(TableFormTest, typingStoresOnEveryChange_emptyIsBlank_partialNumberKeepsTheValue) {
    Make();
    QLineEdit* editor = EditCell(2, 1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "12.00");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Clearing the editor stores the blank value at once, without committing the edit.
    EXPECT_EQ(Value(2, 1), TableBlankValue);
    EXPECT_EQ(Shown(2, 1), " ");
    EXPECT_TRUE(form->Modified());
    // A lone minus sign does not read as a number: the blank stays until it does.
    QTest::keyClicks(editor, "-");
    EXPECT_EQ(Value(2, 1), TableBlankValue);
    QTest::keyClicks(editor, "2.5");
    EXPECT_EQ(Value(2, 1), -2.5L);
    EXPECT_EQ(editor->text(), "-2.5") << "the editor keeps what is typed";
    // "INF" is no number while typing.
    editor->setText("INF");
    EXPECT_EQ(Value(2, 1), -2.5L);
}

TEST_F(TableFormTest, typingOnACellReplacesItsText) {
    Make();
    form->Grid()->SetCurrentCell(1, 2);
    form->Grid()->setFocus();
    // The key goes to the grid itself, which opens the editor and replaces 21 with 5.
    QTest::keyClicks(form->Grid(), "5");
    ASSERT_TRUE(form->Grid()->Editing());
    EXPECT_EQ(Value(1, 2), 5.0L);
}

// A table just shown takes the first key into its first value cell, also before the grid ever had the
// focus.
TEST_F(TableFormTest, typingIntoANewTableGoesToTheFirstCell) {
    TTableForm unshown;
    unshown.setAttribute(Qt::WA_DeleteOnClose, false);
    unshown.SetTable(NewTable("RUN.DCK", {"A"}, 2));
    // SetTable makes the first value cell current before the window is ever shown.
    EXPECT_EQ(unshown.Grid()->currentIndex(), unshown.Grid()->model()->index(0, 0));
    Make();
    QTest::keyClicks(form->Grid(), "7");
    ASSERT_TRUE(form->Grid()->Editing());
    EXPECT_EQ(Value(1, 1), 7.0L);
}

TEST_F(TableFormTest, enterMovesDownTheColumnAndStopsAtTheLastRun) {
    Make(3);
    QLineEdit* editor = EditCell(3, 1);
    ASSERT_TRUE(editor);
    editor->setText("7");
    // Return commits the text and ends editing. From the grid it moves down, and on the last run
    // it stays put.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(form->Grid()->CurrentCell(), QPoint(3, 2));
    EXPECT_EQ(Value(3, 1), 7.0L);
    EXPECT_FALSE(form->Grid()->Editing());
    QTest::keyClick(form->Grid(), Qt::Key_Return);
    QTest::keyClick(form->Grid(), Qt::Key_Return);
    EXPECT_EQ(form->Grid()->CurrentCell(), QPoint(3, 3));
}

TEST_F(TableFormTest, shiftArrowsExtendTheSelectionAndShiftAloneKeepsTheEditor) {
    Make();
    // Shift for the letters and signs of a number keeps the cell editor open.
    QLineEdit* editor = EditCell(1, 1);
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClicks(editor, "1");
    QTest::keyPress(editor, Qt::Key_Shift);
    QTest::keyClicks(editor, "E+", Qt::ShiftModifier);
    QTest::keyRelease(editor, Qt::Key_Shift);
    QTest::keyClicks(editor, "5");
    EXPECT_TRUE(form->Grid()->Editing());
    // "1E+5" reads as 1e5 while the editor stays open.
    EXPECT_EQ(Value(1, 1), 1e5L);
    // Shift with an arrow ends the editing and extends the selection, also from the editor.
    QTest::keyPress(editor, Qt::Key_Shift);
    QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(form->Grid()->Editing());
    QTest::keyClick(form->Grid(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyRelease(form->Grid(), Qt::Key_Shift);
    const TGridRect s = form->Grid()->Selection();
    EXPECT_EQ((std::array{s.Left, s.Top, s.Right, s.Bottom}), (std::array{1, 1, 2, 2}));
    // While Shift is held the grid does not start editing; after it is released, typing edits again.
    QTest::keyPress(form->Grid(), Qt::Key_Shift);
    QTest::keyClicks(form->Grid(), "E", Qt::ShiftModifier);
    EXPECT_FALSE(form->Grid()->Editing());
    QTest::keyRelease(form->Grid(), Qt::Key_Shift);
    QTest::keyClicks(form->Grid(), "4");
    EXPECT_TRUE(form->Grid()->Editing());
}

TEST_F(TableFormTest, clickOnTheHeaderRowBeepsAndSelectsNothing) {
    Make();
    Select(1, 2, 1, 2);
    TTableHeader* header = form->Grid()->NameRow();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(platform.Of("beep").size(), 1);
    const TGridRect s = form->Grid()->Selection();
    EXPECT_EQ((std::array{s.Left, s.Top, s.Right, s.Bottom}), (std::array{1, 2, 1, 2}));
}

TEST_F(TableFormTest, pasteFollowsTheCellRules) {
    struct Case {
        const char* what;
        QPoint at;
        QString text;
        std::vector<std::tuple<int, int, Real>> expect; // column, row, value
        QString message;
    };
    // At column 2 there is room for two of the three numbers in each line, so the third is
    // dropped. Cells outside the pasted block keep 10 r + c (21, 31, 42).
    const Case cases[] = {
        {"two lines of three at row 2 column 2: the third number of each line is skipped",
         {2, 2},
         "1\t2\t3\r\n4\t5\t6",
         {{2, 2, 1}, {3, 2, 2}, {2, 3, 4}, {3, 3, 5}, {1, 2, 21}, {1, 3, 31}, {2, 4, 42}},
         ""},
        {"INF makes a blank cell", {1, 1}, "INF", {{1, 1, TableBlankValue}, {2, 1, 12}}, ""},
        {"a bad number stops the paste; the cells before it stay",
         {1, 3},
         "8\tx\t9",
         {{1, 3, 8}, {2, 3, 32}, {3, 3, 33}},
         "Bad number in row 3 column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log keeps each case's messages and beeps to itself.
        platform.Log.clear();
        Make();
        form->Grid()->SetCurrentCell(c.at.x(), c.at.y());
        QApplication::clipboard()->setText(c.text);
        form->Paste();
        for (const auto& [column, row, value] : c.expect)
            EXPECT_EQ(Value(column, row), value) << column << "," << row;
        // The table is changed even when the paste stops: the 8 before the bad number was stored.
        EXPECT_TRUE(form->Modified());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(platform.Messages().isEmpty());
        } else {
            ASSERT_EQ(platform.Messages(), QStringList{c.message});
            EXPECT_EQ(platform.Of("message").first().Details.value(0), "0");
            EXPECT_EQ(platform.Of("beep").size(), 1);
        }
    }
    // What the grid shows follows the values.
    EXPECT_EQ(Shown(1, 3), "8.000");
}

TEST_F(TableFormTest, copyCutAndClearWorkOnTheSelection) {
    Make();
    Select(2, 1, 3, 2);
    form->CopytoClip();
    // Columns are separated by tabs and rows by CR LF, with no line end after the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), "12.00\t13.00\r\n22.00\t23.00");
    form->EditCut();
    EXPECT_EQ(QApplication::clipboard()->text(), "12.00\t13.00\r\n22.00\t23.00");
    // Cut leaves the cells as Enter value, not blank. Cells outside the selection keep their
    // values.
    EXPECT_EQ(Shown(2, 1), "Enter value");
    EXPECT_EQ(Value(3, 2), TableEnterValue);
    EXPECT_EQ(Value(1, 1), 11.0L);
    EXPECT_TRUE(form->Modified());
}

TEST_F(TableFormTest, closeAsksOnlyForANamedChangedTable) {
    // Unchanged, or changed but never named: closes without a question.
    Make();
    form->SetFileName(Path("T.TBL"));
    EXPECT_TRUE(form->close());
    Make();
    form->Table().Changed = true;
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(platform.Messages().isEmpty());

    Make();
    const QString name = Path("T.TBL");
    form->SetFileName(name);
    form->Table().Changed = true;
    platform.Answer("message", mrCancel);
    // Cancel keeps the window open and writes nothing.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(platform.Messages(), QStringList{name + " has been changed.  Save it?"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(name));
    platform.Answer("message", mrNo);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(QFile::exists(name));

    Make();
    form->SetFileName(name);
    form->Table().Changed = true;
    platform.Answer("message", mrYes);
    // Yes saves to the file name before the window closes.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(name));
}

TEST_F(TableFormTest, saveAndReopenGivesTheSameFileAndValues) {
    WriteDeck("RUN.DCK");
    Make();
    const QString name = Path("RUN.TBL"), again = Path("AGAIN.TBL");
    ASSERT_TRUE(form->SaveTable(name));
    EXPECT_FALSE(form->Modified());
    // The title becomes the saved path.
    EXPECT_EQ(form->windowTitle(), name);

    TTableForm reopened;
    reopened.show();
    ASSERT_TRUE(reopened.ReadTable(name));
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(reopened.windowTitle(), name);
    EXPECT_EQ(reopened.FileName(), name);
    EXPECT_FALSE(reopened.Modified());
    EXPECT_EQ(reopened.Grid()->model()->rowCount(), 4);
    EXPECT_EQ(reopened.Grid()->model()->headerData(1, Qt::Horizontal).toString(), "B");
    // Model (3, 2) is run 4 of C: 10·4 + 3 = 43.
    EXPECT_EQ(reopened.Grid()->model()->index(3, 2).data().toString(), "43.00");
    ASSERT_TRUE(reopened.SaveTable(again));
    // Saving the reopened table gives the same bytes as the first save.
    EXPECT_EQ(Bytes(again), Bytes(name));
}

TEST_F(TableFormTest, saveGivesTheFileNameTheTableExtension) {
    Make();
    form->SetFileName(Path("RUN.DCK"));
    ASSERT_TRUE(form->Save());
    // "RUN.DCK" is saved as "RUN.TBL": the extension is replaced.
    EXPECT_TRUE(QFile::exists(Path("RUN.TBL")));
    EXPECT_EQ(form->FileName(), Path("RUN.TBL"));
}

TEST_F(TableFormTest, writeErrorIsReportedAndTheTableStaysChanged) {
    Make();
    form->SetFileName(Path("KEEP.TBL"));
    form->Table().Changed = true;
    const QString name = Path("no/such/dir/T.TBL");
    // A directory that does not exist makes the write fail.
    EXPECT_FALSE(form->SaveTable(name));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages().first().contains(name)) << platform.Messages().first().toStdString();
    EXPECT_TRUE(form->Modified());
    // A failed save keeps the old name and the changed state.
    EXPECT_EQ(form->FileName(), Path("KEEP.TBL"));
}

TEST_F(TableFormTest, damagedFileIsReportedAndTheOpenTableStays) {
    Make();
    form->SetFileName(Path("KEEP.TBL"));
    const QString name = Path("BAD.TBL");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes of 0x01 make the column count at offset 256 read 0x01010101, far above 32768, so
        // the file is refused as damaged.
        f.write(QByteArray(300, '\x01'));
    }
    EXPECT_FALSE(form->ReadTable(name));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages().first().contains(name)) << platform.Messages().first().toStdString();
    EXPECT_EQ(form->FileName(), Path("KEEP.TBL"));
    // The old table's values still stand.
    EXPECT_EQ(Value(3, 4), 43.0L);
    EXPECT_EQ(form->Grid()->model()->rowCount(), 4);
}

TEST_F(TableFormTest, deckIsLookedForBesideTheTableThenReportedMissing) {
    Make();
    form->Table().DeckName.Text = "/gone/away/HOUSE.DCK";
    ASSERT_TRUE(form->SaveTable(Path("MOVED.TBL")));
    // Not beside the table either: the message names the second name tried.
    TTableForm reopened;
    ASSERT_TRUE(reopened.ReadTable(Path("MOVED.TBL")));
    EXPECT_EQ(platform.Messages(),
              QStringList{"File " + Path("MOVED.DCK") + " which is used by this table was not found."});
    EXPECT_EQ(reopened.Table().DeckName.Text, ToStd(Path("MOVED.DCK")));
    // Beside the table under the table's name: found without a message.
    WriteDeck("MOVED.DCK");
    platform.Log.clear();
    ASSERT_TRUE(reopened.ReadTable(Path("MOVED.TBL")));
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(reopened.Table().DeckName.Text, ToStd(Path("MOVED.DCK")));
    // The deck beside the table is the one scanned for the table's constants.
    EXPECT_TRUE(FindTableDeck(ToStd(Path("MOVED.TBL")), "/gone/away/HOUSE.DCK", DeckScanFor(1)).Constants);
}

TEST_F(TableFormTest, fittingTakesWholeCellsAndAddsTheScrollBarsThatShow) {
    Make(100);
    // The width is two columns plus 30 pixels, less than half of the third column's 91, so the
    // third is dropped. The height is 7 rows plus 5 pixels.
    form->SetClientSize(QSize(46 + 2 * 91 + 30, 31 + 7 * 21 + 5));
    form->FormResize();
    const int bar = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, form->Grid());
    // Two whole columns fit (the third less than half), seven rows; both bars show.
    EXPECT_EQ(form->ClientSize(), QSize(46 + 2 * 91 + bar, 31 + 7 * 21 + bar));
    // A small table is shown whole.
    Make(2);
    form->SetClientSize(QSize(1000, 1000));
    form->FormResize();
    // For 2 runs the window shrinks to three columns (319 wide) and 31 + 2·21 = 73 high, with no
    // scroll bars.
    EXPECT_EQ(form->ClientSize(), QSize(46 + 3 * 91, 31 + 2 * 21));
}

TEST_F(TableFormTest, hideMovesTheWindowAwayAndShowBringsItBack) {
    Make();
    const QPoint at = form->pos();
    form->FormHide();
    // FormHide moves the window 10000 pixels left. FormShow moves it back to where it was.
    EXPECT_EQ(form->pos(), at - QPoint(10000, 0));
    form->FormShow();
    EXPECT_EQ(form->pos(), at);
}

TEST_F(TableFormTest, printShowsCaptionNamesAndValues) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Make();
    form->setWindowTitle("MYTABLE.TBL");
    form->Table().Variables[1].Values[2] = TableEnterValue;
    const QString pdf = Path("t.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error)) << error.toStdString();
    const int top = job.PrintY;
    form->PrintOn(job);
    // This 4-run table prints in exactly five line heights.
    EXPECT_EQ(job.PrintY, top + 5 * job.PrintLineHeight);
    job.End();
    const QString text = pdftest::PdfText(pdf);
    EXPECT_TRUE(text.contains("MYTABLE.TBL")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("A +B +C"))) << text.toStdString();
    // Run 2: B holds Enter value, which is printed as text between 21.00 and 23.00.
    EXPECT_TRUE(text.contains(QRegularExpression("21.00 +Enter value +23.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains("43.00"));
}

TEST_F(TableFormTest, wideTablePrintsInColumnGroups) {
    form = std::make_unique<TTableForm>();
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i)
        names.push_back("VARIABLE" + std::to_string(i));
    // An empty deck name. This window is never shown.
    form->SetTable(NewTable("", names, 2));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("w.pdf"));
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error));
    const int top = job.PrintY;
    form->PrintOn(job);
    job.End();
    // Each group prints its three rows; thirty columns do not fit one page width.
    const int lines = (job.PrintY - top) / job.PrintLineHeight;
    // Each group prints the names and the two runs, three lines, so the count is a multiple of
    // three. More than three lines means more than one group.
    EXPECT_EQ(lines % 3, 0);
    EXPECT_GT(lines, 3);
}

} // namespace
