// Results of table runs in the main window: the result columns after Run Table, the results file,
// read-only result cells, the result quantities dialog, the plots across runs, and the demo.
#include "appfixture.h"
#include "pdftools.h"
#include "plotform.h"
#include "printjob.h"
#include "resultplotdlg.h"
#include "resultquantitiesdlg.h"
#include "tableform.h"
#include "tableresults.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace bramoli::test {

namespace {

/// A deck whose quantities A, B and FAIL the results engine writes to the deck's PRINT file.
const QByteArray PlantDeck = "CONSTANTS 3\r\n"
                             "A = 1\r\n"
                             "B = 2\r\n"
                             "FAIL = 0\r\n"
                             "ASSIGN ***.OUT 6\r\n"
                             "PRINT 6 A B\r\n"
                             "END\r\n";

TResultQuantity Column(const std::string& caption, const std::string& file, const std::string& name,
                       TResultReduction r, const std::string& x = {}) {
    TResultQuantity q;
    q.Caption = caption;
    q.File = file;
    q.Name = name;
    q.Reduction = r;
    q.XColumn = x;
    return q;
}

TResultQuantity PrintValue(const std::string& caption, const std::string& name) {
    TResultQuantity q;
    q.Source = TResultQuantity::Print;
    q.Caption = caption;
    q.Name = name;
    return q;
}

/// Runs fn on the modal dialog of type D that opens next.
template <class D, class Fn> void OnNextDialog(Fn fn) {
    QTimer::singleShot(0, [fn] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        fn(*dialog);
    });
}

} // namespace

class TableResults : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        const QString exeDir = dir.filePath("exe");
        QDir().mkpath(exeDir);
        AppState().ProgramDir = exeDir;
        const auto status = WriteDftFile(ToStd(exeDir + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(exeDir)));
        ASSERT_TRUE(status.Ok()) << status.Message;
        WriteFile(dir.filePath("exe/BRAMOLI.RUN"), "ParallelRuns=1\n");
        engineDir = dir.filePath("engine");
        QDir().mkpath(engineDir);
        const QString exe = engineDir + "/ZEPHOR.exe";
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_RESULTSENGINE), exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        deckDir = dir.filePath("runs");
        QDir().mkpath(deckDir);
        deck = deckDir + "/plant.dck";
        WriteFile(deck, PlantDeck);
        savedSettings = AppState().Settings;
    }
    void TearDown() override {
        AppFixture::TearDown();
        AppState().Settings = savedSettings;
    }
    /// The main window with a table of the deck: A, B and FAIL per run.
    TTableForm& OpenWithTable(const std::vector<std::array<long double, 3>>& runs) {
        TDORVANELFORM& w = Open();
        AppState().Settings.EngineDir = ToStd(engineDir);
        TTable t = NewTable(ToStd(deck), {"A", "B", "FAIL"}, static_cast<int>(runs.size()));
        t.FileName = ToStd(deckDir + "/plant.TBL");
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (std::size_t k = 0; k < 3; ++k)
                t.Variables[k].Values[r + 1] = runs[r][k];
        w.ShowNewTable(std::move(t));
        return *Table();
    }
    TTableForm* Table() const { return qobject_cast<TTableForm*>(AppState().TableForm.data()); }
    QAction* Item(const char* name) const { return window->ActionNamed(QString::fromLatin1(name)); }
    TPlotForm* CurrentPlot() const { return qobject_cast<TPlotForm*>(AppState().CurrentForm.data()); }
    QString Cell(int column, int row, int role = Qt::DisplayRole) const {
        const QAbstractItemModel* m = Table()->Grid()->model();
        return m->data(m->index(row - 1, column - 1), role).toString();
    }

    /// The three quantities of most tests.
    const std::vector<TResultQuantity> quantities = {
        Column("A max", "***.OUT", "A", TResultReduction::Maximum),
        Column("B integral", "***.OUT", "B", TResultReduction::Integral, "TIME"),
        PrintValue("B last", "B"),
    };
    QString engineDir, deckDir, deck;
    TSettingsRecord savedSettings;
};

// Runs 1 and 3 finish and run 2 fails: the result columns show the values of 1 and 3 and an empty cell
// for run 2 that says why; the results file holds the same; the result cells take no typing or paste.
TEST_F(TableResults, aTableRunFillsTheResultColumnsAndWritesTheResultsFile) {
    TTableForm& form = OpenWithTable({{{1, 10, 0}}, {{2, 20, 3}}, {{3, 30, 0}}});
    form.SetResultQuantities(quantities);
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();

    const QAbstractItemModel* m = form.Grid()->model();
    ASSERT_EQ(m->columnCount(), 6);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "A max");
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "B last");
    // A rises from A to 3A over TIME 0 to 2; the trapezoids of B give 4B.
    const double expected[3][3] = {{3, 40, 30}, {0, 0, 0}, {9, 120, 90}};
    for (int run : {1, 3})
        for (std::size_t q = 0; q < 3; ++q) {
            const TResultCell* cell = form.Results().Cell(run, q);
            ASSERT_TRUE(cell && cell->Value) << run << " " << q;
            EXPECT_EQ(*cell->Value, expected[run - 1][q]);
            EXPECT_EQ(Cell(4 + static_cast<int>(q), run), form.ResultText(static_cast<int>(q), run));
            EXPECT_FALSE(Cell(4 + static_cast<int>(q), run).isEmpty());
        }
    EXPECT_EQ(Cell(4, 2), "");
    EXPECT_EQ(Cell(4, 2, Qt::ToolTipRole), "run 2 failed with code 3");
    EXPECT_TRUE(m->data(m->index(0, 3), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->data(m->index(0, 2), Qt::BackgroundRole).isValid());

    EXPECT_EQ(ReadFile(deckDir + "/plant.results.csv"), "run,A,B,FAIL,A max,B integral,B last\r\n"
                                                        "1,1,10,0,3,40,30\r\n"
                                                        "2,2,20,3,,,\r\n"
                                                        "3,3,30,0,9,120,90\r\n");

    // Printing takes the result columns after the variables.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        const QString pdf = dir.filePath("t.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        TPrintJob job;
        QString error;
        ASSERT_TRUE(job.Begin(printer, error)) << error.toStdString();
        form.PrintOn(job);
        job.End();
        const QString text = pdftest::PdfText(pdf);
        EXPECT_TRUE(text.contains(QRegularExpression("FAIL +A max +B integral +B last")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(Cell(3, 3)) + " +" +
                                                     QRegularExpression::escape(Cell(4, 3)) + " +" +
                                                     QRegularExpression::escape(Cell(5, 3)))))
            << text.toStdString();
    }

    // Typing into a result cell opens no editor; pasting stops at the last variable.
    TTableGrid* grid = form.Grid();
    grid->setFocus();
    grid->SetCurrentCell(4, 1);
    QTest::keyClicks(grid, "77");
    EXPECT_FALSE(grid->Editing());
    EXPECT_EQ(*form.Results().Cell(1, 0)->Value, 3);
    grid->SetCurrentCell(4, 1);
    form.Paste();
    form.Clear();
    EXPECT_EQ(*form.Results().Cell(1, 0)->Value, 3);
    // Pasting values into row 1 takes its results away: they belong to the values the run used. Row 3
    // keeps its own.
    QApplication::clipboard()->setText("5\t6\t7\t8");
    grid->SetCurrentCell(2, 1);
    form.Paste();
    EXPECT_EQ(form.Table().Variables[1].Values[1], 5);
    EXPECT_EQ(form.Table().Variables[2].Values[1], 6);
    for (std::size_t q = 0; q < 3; ++q)
        EXPECT_FALSE(form.Results().Cell(1, q)->Value) << q;
    EXPECT_EQ(Cell(4, 1), "");
    EXPECT_EQ(Cell(4, 1, Qt::ToolTipRole), "the values of run 1 changed since it ran");
    EXPECT_EQ(*form.Results().Cell(3, 0)->Value, 9);

    // Copy takes the result cells with the others.
    grid->selectionModel()->select(QItemSelection(m->index(2, 2), m->index(2, 3)),
                                   QItemSelectionModel::ClearAndSelect);
    form.CopytoClip();
    EXPECT_EQ(QApplication::clipboard()->text(), Cell(3, 3) + "\t" + Cell(4, 3));

    // A reshape clears the values and keeps the choice.
    form.TableChanged();
    EXPECT_TRUE(form.Results().Runs.empty());
    EXPECT_EQ(form.ResultQuantities(), quantities);
    EXPECT_EQ(m->columnCount(), 6);
    EXPECT_EQ(Cell(4, 1), "");
}

// Run Failed Rows runs run 2 again: the other runs keep the results their files hold from the first
// table run, although their run decks were written anew.
TEST_F(TableResults, runFailedRowsKeepsTheResultsOfTheRunsItDoesNotRun) {
    WriteFile(dir.filePath("exe/BRAMOLI.RUN"), "ParallelRuns=2\n");
    TTableForm& form = OpenWithTable({{{1, 10, 0}}, {{2, 20, 3}}, {{3, 30, 0}}});
    form.SetResultQuantities(quantities);
    Item("RunTable1")->trigger();
    ASSERT_EQ(form.FailedRuns().size(), 1u);
    EXPECT_FALSE(form.Results().Cell(2, 0)->Value);

    form.Table().Variables[2].Values[2] = 0;
    Item("RunFailedRows1")->trigger();
    EXPECT_TRUE(form.FailedRuns().empty());
    for (int run = 1; run <= 3; ++run) {
        const TResultCell* cell = form.Results().Cell(run, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Value, 3.0 * run) << run << " " << cell->Reason;
    }
    EXPECT_EQ(ReadFile(deckDir + "/plant.results.csv"), "run,A,B,FAIL,A max,B integral,B last\r\n"
                                                        "1,1,10,0,3,40,30\r\n"
                                                        "2,2,20,0,6,80,60\r\n"
                                                        "3,3,30,0,9,120,90\r\n");
}

// The choice goes with the table: saved beside it, read with it, asked about when it changed; a damaged
// side file is reported and the table opens without results.
TEST_F(TableResults, theChoiceIsSavedBesideTheTableAndReadWithIt) {
    TTableForm& form = OpenWithTable({{{1, 10, 0}}});
    ASSERT_TRUE(form.SaveTable(deckDir + "/plant.TBL"));
    EXPECT_FALSE(QFileInfo::exists(deckDir + "/plant.RES"));
    form.SetResultQuantities(quantities);
    EXPECT_TRUE(form.Modified());
    platform.Answer("message", mrCancel);
    EXPECT_FALSE(form.FormCloseQuery());
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("plant.TBL has been changed"));
    ASSERT_TRUE(form.SaveTable(deckDir + "/plant.TBL"));
    EXPECT_FALSE(form.Modified());
    std::vector<TResultQuantity> saved;
    std::string error;
    ASSERT_TRUE(ReadResultsSideFile(ToStd(deckDir + "/plant.RES"), saved, error)) << error;
    EXPECT_EQ(saved, quantities);

    form.SetResultQuantities({});
    ASSERT_TRUE(form.ReadTable(deckDir + "/plant.TBL"));
    EXPECT_EQ(form.ResultQuantities(), quantities);
    EXPECT_FALSE(form.Modified());

    WriteFile(deckDir + "/plant.RES", "RESULTS 1\r\nPRINT\tX\tX\r\nCOLUMN\tonly two\r\n");
    ASSERT_TRUE(form.ReadTable(deckDir + "/plant.TBL"));
    EXPECT_TRUE(form.ResultQuantities().empty());
    ASSERT_EQ(platform.Messages().size(), 2);
    EXPECT_TRUE(platform.Messages()[1].contains(deckDir + "/plant.RES"));
    EXPECT_TRUE(platform.Messages()[1].contains("line 3"));
    // Saving does not remove the file it could not read: it says so and keeps it.
    form.Table().Changed = true;
    ASSERT_TRUE(form.SaveTable(deckDir + "/plant.TBL"));
    EXPECT_EQ(ReadFile(deckDir + "/plant.RES"), "RESULTS 1\r\nPRINT\tX\tX\r\nCOLUMN\tonly two\r\n");
    ASSERT_EQ(platform.Messages().size(), 3);
    EXPECT_TRUE(platform.Messages()[2].contains("The file is kept as it is"))
        << platform.Messages()[2].toStdString();
    EXPECT_FALSE(form.Modified());
    // A choice made now replaces it.
    form.SetResultQuantities(quantities);
    ASSERT_TRUE(form.SaveTable(deckDir + "/plant.TBL"));
    ASSERT_TRUE(ReadResultsSideFile(ToStd(deckDir + "/plant.RES"), saved, error)) << error;
    EXPECT_EQ(saved, quantities);
}

// The dialog, answered by the test: before any run it offers the deck's PRINT file with TIME and the
// PRINT names, and the PRINT names as values; Add, Up and OK give the table its columns; Cancel keeps
// the old choice.
TEST_F(TableResults, theResultQuantitiesDialogChoosesTheColumns) {
    TTableForm& form = OpenWithTable({{{1, 10, 0}}, {{2, 20, 0}}});
    form.SaveTable(deckDir + "/plant.TBL");
    EXPECT_TRUE(Item("ResultQuantities1")->isEnabled());
    OnNextDialog<TResultQuantitiesDlg>([](TResultQuantitiesDlg& d) {
        ASSERT_EQ(d.FileBox->count(), 2);
        EXPECT_EQ(d.FileBox->itemText(0), ".PLT (plot file)");
        d.FileBox->setCurrentIndex(1);
        EXPECT_EQ(d.FileBox->currentText(), "***.OUT");
        ASSERT_EQ(d.ColumnBox->count(), 3);
        EXPECT_EQ(d.ColumnBox->itemText(0), "TIME");
        d.ColumnBox->setCurrentText("B");
        d.ReductionBox->setCurrentIndex(static_cast<int>(TResultReduction::Integral));
        EXPECT_EQ(d.CaptionEdit->text(), "B integral");
        EXPECT_TRUE(d.AddClick());
        d.PrintRadio->setChecked(true);
        d.PrintBox->setCurrentText("A");
        d.CaptionEdit->setText("A at\tthe end");
        EXPECT_TRUE(d.AddClick());
        d.UpClick();
        EXPECT_EQ(d.QuantityList->count(), 2);
        d.OKBtn->click();
    });
    Item("ResultQuantities1")->trigger();
    const std::vector<TResultQuantity> chosen = {
        PrintValue("A at the end", "A"),
        Column("B integral", "***.OUT", "B", TResultReduction::Integral),
    };
    EXPECT_EQ(form.ResultQuantities(), chosen);
    EXPECT_TRUE(form.Modified());

    OnNextDialog<TResultQuantitiesDlg>([](TResultQuantitiesDlg& d) {
        d.QuantityList->setCurrentRow(0);
        d.RemoveClick();
        d.CancelBtn->click();
    });
    Item("ResultQuantities1")->trigger();
    EXPECT_EQ(form.ResultQuantities(), chosen);
}

// Plot Result draws one point per run that has a value; Overlay Column one line per run whose file has
// the column, "run N" in the legend; more runs than a plot has lines are refused.
TEST_F(TableResults, thePlotsAcrossRunsOpenPlotWindows) {
    TTableForm& form = OpenWithTable({{{1, 10, 0}}, {{2, 20, 3}}, {{3, 30, 0}}});
    form.SetResultQuantities(quantities);
    Item("RunTable1")->trigger();

    OnNextDialog<TResultPlotDlg>([](TResultPlotDlg& d) {
        d.ResultBox->setCurrentIndex(1);
        d.VariableBox->setCurrentIndex(1);
        d.OKBtn->click();
    });
    Item("PlotResult1")->trigger();
    TPlotForm* plot = CurrentPlot();
    ASSERT_TRUE(plot);
    ASSERT_EQ(plot->Document().Record.Lines.size(), 1u);
    EXPECT_EQ(plot->Document().Record.Lines[0].X, (std::vector<double>{10, 30}));
    EXPECT_EQ(plot->Document().Record.Lines[0].Y, (std::vector<double>{40, 120}));
    EXPECT_EQ(plot->Document().Record.XTitle, "B");
    EXPECT_EQ(plot->Document().Record.YTitle, "B integral");
    // The result commands act on the table window only.
    EXPECT_FALSE(Item("PlotResult1")->isEnabled());
    EXPECT_FALSE(Item("ResultQuantities1")->isEnabled());
    EXPECT_LE(plot->Document().Record.YMin, 40);
    EXPECT_GE(plot->Document().Record.YMax, 120);

    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form.parentWidget()));
    QApplication::processEvents();
    EXPECT_TRUE(Item("OverlayColumn1")->isEnabled());
    OnNextDialog<TResultPlotDlg>([](TResultPlotDlg& d) {
        d.FileBox->setCurrentIndex(1);
        d.ColumnBox->setCurrentText("A");
        d.OKBtn->click();
    });
    Item("OverlayColumn1")->trigger();
    plot = CurrentPlot();
    ASSERT_TRUE(plot);
    const auto& lines = plot->Document().Record.Lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].YName, "run 1");
    EXPECT_EQ(lines[1].YName, "run 3");
    EXPECT_EQ(lines[0].X, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(lines[1].Y, (std::vector<double>{3, 6, 9}));
    EXPECT_TRUE(plot->Document().Record.Legend);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();

    TTable big = NewTable(ToStd(deck), {"A"}, MaxPlotLines + 1);
    window->ShowNewTable(std::move(big));
    Item("OverlayColumn1")->trigger();
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("at most 50 lines: this table has 51 runs"));
}

/// A deck whose run waits SLEEP milliseconds before it writes A to its PRINT file.
const QByteArray SleepDeck = "CONSTANTS 2\r\n"
                             "A = 1\r\n"
                             "SLEEP = 0\r\n"
                             "ASSIGN ***.OUT 6\r\n"
                             "PRINT 6 A\r\n"
                             "END\r\n";

// A table run with A = 1 .. 4, then one with A = 31 .. 34 stopped in run 2: the runs that did not run
// this time show no result of the earlier table run, in the columns, the results file and Overlay
// Column; reopening the saved table (A = 1 .. 4 again) shows no result of A = 31 beside A = 1.
TEST_F(TableResults, aStoppedTableRunShowsNoResultsOfAnEarlierOne) {
    WriteFile(deck, SleepDeck);
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = ToStd(engineDir);
    TTable t = NewTable(ToStd(deck), {"A", "SLEEP"}, 4);
    t.FileName = ToStd(deckDir + "/plant.TBL");
    for (int r = 1; r <= 4; ++r) {
        t.Variables[0].Values[static_cast<std::size_t>(r)] = r;
        t.Variables[1].Values[static_cast<std::size_t>(r)] = 0;
    }
    w.ShowNewTable(std::move(t));
    TTableForm& form = *Table();
    form.SetResultQuantities({Column("A last", "***.OUT", "A", TResultReduction::Last)});
    ASSERT_TRUE(form.SaveTable(deckDir + "/plant.TBL"));
    Item("RunTable1")->trigger();
    for (int run = 1; run <= 4; ++run)
        ASSERT_EQ(form.Results().Cell(run, 0)->Value, 3.0 * run) << run;

    for (int r = 1; r <= 4; ++r)
        form.Table().Variables[0].Values[static_cast<std::size_t>(r)] = 30 + r;
    form.Table().Variables[1].Values[2] = 20000;
    form.TableChanged();
    // The stop comes while run 2 sleeps: run 1 has ended.
    QFile::remove(engineDir + "/started.txt");
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!ReadFile(engineDir + "/started.txt").contains("PLANT2.TMP"))
            return;
        poll.stop();
        Item("RunTable1")->trigger();
    });
    poll.start();
    Item("RunTable1")->trigger();
    EXPECT_EQ(form.Results().Cell(1, 0)->Value, 93.0);
    for (int run = 2; run <= 4; ++run)
        EXPECT_FALSE(form.Results().Cell(run, 0)->Value) << run;
    EXPECT_EQ(Cell(3, 3, Qt::ToolTipRole), "run 3 did not run in the latest table run");
    EXPECT_EQ(Cell(3, 4, Qt::ToolTipRole), "run 4 did not run in the latest table run");
    EXPECT_EQ(ReadFile(deckDir + "/plant.results.csv"), "run,A,SLEEP,A last\r\n"
                                                        "1,31,0,93\r\n"
                                                        "2,32,20000,\r\n"
                                                        "3,33,0,\r\n"
                                                        "4,34,0,\r\n");
    OnNextDialog<TResultPlotDlg>([](TResultPlotDlg& d) {
        d.FileBox->setCurrentIndex(1);
        d.ColumnBox->setCurrentText("A");
        d.OKBtn->click();
    });
    Item("OverlayColumn1")->trigger();
    ASSERT_TRUE(CurrentPlot());
    ASSERT_EQ(CurrentPlot()->Document().Record.Lines.size(), 1u);
    EXPECT_EQ(CurrentPlot()->Document().Record.Lines[0].YName, "run 1");

    // The table as saved: its rows hold values no run of the latest table run used.
    ASSERT_TRUE(form.ReadTable(deckDir + "/plant.TBL"));
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form.parentWidget()));
    QApplication::processEvents();
    Item("CollectResults1")->trigger();
    EXPECT_FALSE(form.Results().Cell(1, 0)->Value);
    EXPECT_EQ(Cell(3, 1, Qt::ToolTipRole), "the values of run 1 changed since it ran");
    EXPECT_TRUE(ReadFile(deckDir + "/plant.results.csv").contains("\r\n1,1,0,\r\n"));
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
}

// Typed values with more digits than a run deck carries: Run Table says so (and runs on OK), and the
// results file and Plot Result give the values the runs used.
TEST_F(TableResults, valuesAreReportedAsTheRunDecksCarriedThem) {
    TTableForm& form = OpenWithTable({{{4.00001L, 10, 0}}, {{4.00004L, 20, 0}}, {{123456.7L, 30, 0}}});
    form.SetResultQuantities({Column("A max", "***.OUT", "A", TResultReduction::Maximum)});
    platform.Answer("message", mrOK);
    Item("RunTable1")->trigger();
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(
        platform.Messages()[0].contains("run 1, A: 4.00001 runs as 4.0000E+00\nrun 2, A: 4.00004 runs "
                                        "as 4.0000E+00\nrun 3, A: 123456.7 runs as 1.2346E+05"))
        << platform.Messages()[0].toStdString();
    EXPECT_EQ(ReadFile(deckDir + "/plant.results.csv"), "run,A,B,FAIL,A max\r\n"
                                                        "1,4,10,0,12\r\n"
                                                        "2,4,20,0,12\r\n"
                                                        "3,123460,30,0,370380\r\n");
    OnNextDialog<TResultPlotDlg>([](TResultPlotDlg& d) { d.OKBtn->click(); });
    Item("PlotResult1")->trigger();
    ASSERT_TRUE(CurrentPlot());
    EXPECT_EQ(CurrentPlot()->Document().Record.Lines[0].X, (std::vector<double>{4, 4, 123460}));

    // Cancel runs nothing.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form.parentWidget()));
    QApplication::processEvents();
    QFile::remove(deckDir + "/PLANT1.OUT");
    platform.Answer("message", mrCancel);
    Item("RunTable1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(deckDir + "/PLANT1.OUT"));
}

// A plot the program made with Plot Result is no reason for Run Table to ask about saving.
TEST_F(TableResults, runTableDoesNotAskAboutAPlotItMadeItself) {
    TTableForm& form = OpenWithTable({{{1, 10, 0}}, {{2, 20, 0}}});
    form.SetResultQuantities(quantities);
    Item("RunTable1")->trigger();
    OnNextDialog<TResultPlotDlg>([](TResultPlotDlg& d) { d.OKBtn->click(); });
    Item("PlotResult1")->trigger();
    ASSERT_TRUE(CurrentPlot());
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form.parentWidget()));
    QApplication::processEvents();
    QFile::remove(deckDir + "/PLANT1.OUT");
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    EXPECT_TRUE(QFileInfo::exists(deckDir + "/PLANT1.OUT"));
}

#ifdef BRAMOLI_DEMO_ENGINE_DIR
// The demo deck with collector areas 2, 4 and 8 m2: the solar fraction at the end grows with the area.
TEST_F(TableResults, theDemoSolarFractionGrowsWithTheCollectorArea) {
    const QString demoDir = dir.filePath("demo");
    QDir().mkpath(demoDir);
    for (const char* name : {"SOLAR.DCK", "WEATHER.DAT"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_EXAMPLES) + "/" + name, demoDir + "/" + name)) << name;
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = BRAMOLI_DEMO_ENGINE_DIR;
    TTable t = NewTable(ToStd(demoDir + "/SOLAR.DCK"), {"ACOLL"}, 3);
    t.Variables[0].Values[1] = 2;
    t.Variables[0].Values[2] = 4;
    t.Variables[0].Values[3] = 8;
    w.ShowNewTable(std::move(t));
    Table()->SetResultQuantities(
        {PrintValue("FSOL last", "FSOL"), Column("QAUX max", "***.OUT", "QAUX", TResultReduction::Maximum)});
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    double previous = -1;
    for (int run = 1; run <= 3; ++run) {
        const TResultCell* cell = Table()->Results().Cell(run, 0);
        ASSERT_TRUE(cell && cell->Value) << run << (cell ? cell->Reason : "");
        EXPECT_GT(*cell->Value, previous) << run;
        EXPECT_LE(*cell->Value, 1);
        previous = *cell->Value;
        EXPECT_TRUE(Table()->Results().Cell(run, 1)->Value);
    }
    TResultsCsv csv;
    std::string error;
    ASSERT_TRUE(ReadResultsCsv(ToStd(demoDir + "/SOLAR.results.csv"), csv, error)) << error;
    ASSERT_EQ(csv.Rows.size(), 3u);
    EXPECT_EQ(csv.Header, (std::vector<std::string>{"run", "ACOLL", "FSOL last", "QAUX max"}));
    EXPECT_EQ(csv.Rows[2][2], Table()->Results().Cell(3, 0)->Value);
}
#endif

} // namespace bramoli::test
