// The plot setup dialog driven offscreen: the file list, the proposed limits, new plots and overlays
// made on the plot model, and the entries that keep the dialog open.
#include "plotsetup.h"

#include "scriptedplatform.h"
#include "stylepicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace bramoli;

namespace {

// TIME runs 0..87 (proposed 0..90 in 9 ticks), A 0..15 (0..16 in 8 ticks), B is constant.
const char* const RunFile = "TIME A B\n"
                            "s m kg\n"
                            "0 0 5\n"
                            "10 1.5 5\n"
                            "20 3 5\n"
                            "30 4.5 5\n"
                            "40 6 5\n"
                            "50 7.5 5\n"
                            "60 9 5\n"
                            "70 10.5 5\n"
                            "80 12 5\n"
                            "87 15 5\n";

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Fixture that gives each test a fresh temporary directory, a scripted platform whose Log records
// messages and beeps, and one dialog whose callbacks are redirected into made and overlays, so a
// test can read what OK produced without opening plot windows.
class PlotSetupTest : public ::testing::Test {
protected:
    // The directory check comes first because every helper writes into it; a failed ASSERT here
    // stops the test before the dialog is used.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The document arrives as an rvalue and is moved into made, so made holds exactly what the
        // dialog built, in the order the plots were made.
        dlg.MakePlotWindow = [this](TPlotDocument&& doc) { made.push_back(std::move(doc)); };
        // Only the count is kept, because an overlay changes the target document in place and the
        // tests read the target itself.
        dlg.OverlayDone = [this] { ++overlays; };
    }
    // Several tests end with the dialog still open after a refused OK, so it is hidden here.
    void TearDown() override { dlg.hide(); }

    // An ASSERT in a void helper returns only from the helper; the failure is still recorded, but
    // the test goes on with the file missing.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The starting file name given to StartNewPlot; the file itself is never written, and tests
    // check that this name is put back after OK or Cancel.
    QString Deck() const { return dir.filePath(QStringLiteral("DEMO.DCK")); }

    // StartNewPlot reads the directory and the first listed file before show, so the lists and
    // proposed limits are already filled once this returns.
    void ShowNew() {
        dlg.StartNewPlot(Deck());
        dlg.show();
    }

    // The target is passed by reference and receives the new lines on OK, so it must outlive the
    // dialog's use of it.
    void ShowOverlay(TPlotDocument& target) {
        dlg.StartOverlay(dir.filePath(QStringLiteral("DEMO.PLT")), target);
        dlg.show();
    }

    // The enabled check comes first because clicking a disabled button does nothing, which would
    // let a refusal test pass for the wrong reason.
    void ClickOK() {
        ASSERT_TRUE(dlg.OKBtn->isEnabled());
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    }

    /// A plot as a new plot of RunFile makes it, with lines lines on TIME against B.
    static TPlotDocument Target(int lines) {
        TPlotDocument doc;
        TPlotRecord& r = doc.Record;
        // These limits, formats and tick counts differ from what RunFile proposes (0..90 in 9
        // ticks), so an overlay test can tell the target's values from proposed ones.
        r.XMin = -1;
        r.XMax = 1000;
        r.YMin = 2;
        r.YMax = 8;
        // X is non-fixed with 2 digits and shows as "-1.00E+00"; Y is fixed with 3 digits and
        // shows as "2.000".
        r.XFormat = {false, 2};
        r.YFormat = {true, 3};
        r.XTicks = 4;
        r.YTicks = 6;
        r.XLog = true;
        r.XTitle = "TIME s";
        // Lines are numbered from 1 and all use column 0 against column 2, so an overlay puts the
        // Y list on row 2.
        for (int k = 1; k <= lines; ++k) {
            TPlotLine line;
            line.Number = k;
            line.XColumn = 0;
            line.YColumn = 2;
            line.X = {0, 1};
            line.Y = {5, 5};
            r.Lines.push_back(line);
        }
        return doc;
    }

    // Members are built in declaration order and destroyed in reverse, so platform exists for the
    // whole life of dlg.
    ScopedScriptedPlatform platform;
    QTemporaryDir dir;
    TPlotSetup dlg;
    std::vector<TPlotDocument> made;
    int overlays = 0;
};

} // namespace

// Only regular files with plot or output extensions are listed; KALMOS.OUT is left out in both
// casings, along with notes.txt.
TEST_F(PlotSetupTest, fileList_plotFilesFirst_withoutKalmosOut_onlyFiles) {
    for (const char* name : {"b.PLT", "a.plt", "run.OUT", "x.o1", "KALMOS.OUT", "Kalmos.Out", "notes.txt"})
        Write(QString::fromLatin1(name), "TIME A\n0 1\n");
    // A directory named like an output file must not appear in the list.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.OUT")));
    ShowNew();
    // Plot files come first, ordered by name regardless of case (a.plt before b.PLT), then the
    // output files.
    EXPECT_EQ(Items(dlg.PlotFileList), (QStringList{QStringLiteral("a.plt"), QStringLiteral("b.PLT"),
                                                    QStringLiteral("run.OUT"), QStringLiteral("x.o1")}));
    EXPECT_EQ(dlg.PlotFileList->currentIndex(), 0);
    EXPECT_EQ(dlg.FileName(), dir.filePath(QStringLiteral("a.plt"))) << "the first file is read";
}

TEST_F(PlotSetupTest, nothingToPlot_emptyDisabledChoice_withAMessageNamingABadFile) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Message;
    };
    // With only KALMOS.OUT present nothing is listed and nothing is reported; each other file is
    // listed, fails to read, and yields one message naming it.
    const Case cases[] = {
        {"KALMOS.OUT", "TIME A\n0 1\n", false}, // nothing else in the directory: nothing to offer
        {"empty.PLT", "", true},
        {"blank.PLT", "   \n1 2\n", true},
        {"damaged.PLT", "TIME A\n0 1\n2 abc\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case uses its own directory so that files from earlier cases are not listed too.
        QTemporaryDir caseDir;
        QFile f(caseDir.filePath(QString::fromLatin1(c.Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Bytes);
        f.close();
        // The log is cleared before the start so Messages holds only what this case's read
        // reported.
        platform.Log.clear();
        dlg.StartNewPlot(caseDir.filePath(QStringLiteral("DEMO.DCK")));
        dlg.show();
        EXPECT_EQ(dlg.ListBoxX->count(), 0);
        EXPECT_EQ(dlg.ListBoxY->count(), 0);
        EXPECT_FALSE(dlg.OKBtn->isEnabled());
        const QStringList messages = platform.Messages();
        if (c.Message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.Name))) << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        dlg.hide();
    }
}

TEST_F(PlotSetupTest, newPlot_proposesLimits_andOkMakesTheDocument) {
    Write(QStringLiteral("run.PLT"), RunFile);
    ShowNew();
    // Column names come from the first line, and the second line holds the units.
    EXPECT_EQ(Items(dlg.ListBoxX),
              (QStringList{QStringLiteral("TIME"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(dlg.ListBoxX->currentRow(), 0);
    // X starts on the first column, and Y has only the second column selected.
    ASSERT_EQ(dlg.ListBoxY->selectedItems().size(), 1);
    EXPECT_EQ(dlg.ListBoxY->selectedItems()[0]->text(), QStringLiteral("A"));
    // TIME runs 0..87, giving 0..90 in 9 ticks of 10; A runs 0..15, giving 0..16 in 8 ticks of 2.
    EXPECT_EQ(dlg.MinXV->text(), QStringLiteral("0.0"));
    EXPECT_EQ(dlg.MaxXV->text(), QStringLiteral("90"));
    EXPECT_EQ(dlg.TicksVX->text(), QStringLiteral("9"));
    EXPECT_EQ(dlg.XDigits->currentText(), QStringLiteral("0"));
    EXPECT_EQ(dlg.MaxYV->text(), QStringLiteral("16"));
    EXPECT_EQ(dlg.TicksVY->text(), QStringLiteral("8"));
    // Rows count only data lines, so the ten numeric lines give rows 1..10.
    EXPECT_EQ(dlg.FromRowV->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.ToRowV->text(), QStringLiteral("10"));
    EXPECT_TRUE(dlg.LinearX->isChecked());
    EXPECT_FALSE(dlg.LogX->isEnabled());
    EXPECT_FALSE(dlg.LogY->isEnabled());
    EXPECT_TRUE(dlg.OKBtn->isEnabled());

    // A constant X column is shown widened by 0.5 on each side, in five ticks.
    dlg.ListBoxX->setCurrentRow(2);
    EXPECT_EQ(dlg.MinXV->text(), QStringLiteral("4.50"));
    EXPECT_EQ(dlg.MaxXV->text(), QStringLiteral("5.50"));
    EXPECT_EQ(dlg.TicksVX->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.XDigits->currentText(), QStringLiteral("2"));
    // Back to TIME so the document below is plotted against TIME.
    dlg.ListBoxX->setCurrentRow(0);

    // B is added to the already selected A, so OK makes two lines.
    dlg.ListBoxY->item(2)->setSelected(true);
    dlg.SpinLine->SetIndex(2);
    dlg.SpinSymbol->SetIndex(3);
    dlg.SpinColor->SetIndex(4);
    dlg.SmoothingBox->setChecked(true);
    dlg.LegendBox->setChecked(true);
    // Index 1 is the non-fixed style, as the YFormat check below shows.
    dlg.YStyle->setCurrentIndex(1);
    // Rows 2..4 hold TIME 10, 20 and 30, the X values expected for every line.
    dlg.FromRowV->setText(QStringLiteral("2"));
    dlg.ToRowV->setText(QStringLiteral("4"));
    ClickOK();

    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.FileName(), Deck()) << "the starting file name is put back";
    // ColumnCount drops to 0 once the document is made.
    EXPECT_EQ(dlg.Columns().ColumnCount, 0) << "the column table is released";
    const TPlotDocument& doc = made[0];
    // The caption carries the running plot number and the name of the file that was read.
    EXPECT_EQ(doc.Caption, "Plot 1: from run.PLT");
    const TPlotRecord& r = doc.Record;
    EXPECT_EQ(r.XMin, 0);
    EXPECT_EQ(r.XMax, 90);
    EXPECT_EQ(r.YMin, 0);
    EXPECT_EQ(r.YMax, 16);
    EXPECT_EQ(r.XTicks, 9);
    EXPECT_EQ(r.YTicks, 8);
    EXPECT_EQ(r.XFormat, (RealFormat{true, 0}));
    EXPECT_EQ(r.YFormat.Fixed, false);
    EXPECT_EQ(r.XMinorTicks, 1);
    EXPECT_EQ(r.YMinorTicks, 1);
    EXPECT_FALSE(r.XGrid || r.YGrid || r.XLog || r.YLog);
    // A title is the column name and its unit joined by a space.
    EXPECT_EQ(r.XTitle, "TIME s");
    EXPECT_EQ(r.YTitle, "A m");
    EXPECT_TRUE(r.Legend);
    ASSERT_EQ(r.Lines.size(), 2u);
    struct Expect {
        int Number, YColumn, Symbol, Color;
        const char* YName;
        const char* YUnit;
        std::vector<double> Y;
    };
    const Expect expected[] = {{1, 1, 3, 4, "A", "m", {1.5, 3, 4.5}}, {2, 2, 4, 5, "B", "kg", {5, 5, 5}}};
    for (std::size_t i = 0; i < 2; ++i) {
        const TPlotLine& l = r.Lines[i];
        const Expect& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l.Number, e.Number);
        // SourceRowCount stays at the file's 10 rows whatever range was plotted.
        EXPECT_EQ(l.SourceRowCount, 10);
        EXPECT_EQ(l.RowRangeEditable, 0);
        EXPECT_EQ(l.XColumn, 0);
        EXPECT_EQ(l.YColumn, e.YColumn);
        EXPECT_EQ(l.XName, "TIME");
        EXPECT_EQ(l.XUnit, "s");
        EXPECT_EQ(l.YName, e.YName);
        EXPECT_EQ(l.YUnit, e.YUnit);
        EXPECT_EQ(l.FromRow, 2);
        EXPECT_EQ(l.ToRow, 4);
        EXPECT_EQ(l.Style, 2);
        EXPECT_EQ(l.Symbol, e.Symbol);
        EXPECT_EQ(l.Color, e.Color);
        EXPECT_TRUE(l.Smoothing);
        EXPECT_EQ(l.X, (std::vector<double>{10, 20, 30}));
        EXPECT_EQ(l.Y, e.Y);
    }
}

TEST_F(PlotSetupTest, refusedEntries_keepTheDialogOpen_withTheEditFocused) {
    Write(QStringLiteral("run.PLT"), RunFile);
    struct Case {
        const char* Edit;
        const char* Text;
        // The second bad entry shows the order of the checks: a refusal stops at the first bad
        // field, so focus must land on Edit, not on SecondEdit.
        const char* SecondEdit; // a later bad entry that must not be reached
        const char* SecondText;
        bool Message; // reported in a message box, not only by the beep
    };
    // The four limit fields are refused with a beep only, while tick counts and rows also get a
    // message quoting the text; MaxXV "0" is refused because it is not above the proposed minimum
    // 0.0.
    const Case cases[] = {
        {"MinXV", "abc", "MaxYV", "x", false},
        {"MaxXV", "0", "MinYV", "x", false}, // not above Minimum X
        {"MinYV", "", "TicksVX", "0", false},
        {"MaxYV", "-1", "ToRowV", "x", false},
        {"TicksVX", "0", "TicksVY", "x", true},
        {"TicksVX", "-3", nullptr, nullptr, true},
        {"TicksVY", "x", nullptr, nullptr, true},
        {"TicksVY", "2.5", nullptr, nullptr, true},
        {"ToRowV", "abc", nullptr, nullptr, true},
        {"FromRowV", "11", nullptr, nullptr, true}, // beyond the last of 10 rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Edit) + " = \"" + c.Text + "\"");
        ShowNew();
        platform.Log.clear();
        auto* edit = dlg.findChild<QLineEdit*>(QString::fromLatin1(c.Edit));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.Text));
        if (c.SecondEdit)
            dlg.findChild<QLineEdit*>(QString::fromLatin1(c.SecondEdit))
                ->setText(QString::fromLatin1(c.SecondText));
        // Focus is moved off the edit first, so the focus check below proves the refusal put it
        // there.
        dlg.setFocus();
        ClickOK();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(dlg.focusWidget(), edit);
        // The whole entry is selected so that typing replaces it.
        EXPECT_EQ(edit->selectedText(), edit->text());
        ASSERT_EQ(platform.Messages().size(), c.Message ? 1 : 0);
        if (c.Message) {
            EXPECT_TRUE(platform.Messages()[0].contains(QString::fromLatin1(c.Text)));
        }
        EXPECT_FALSE(platform.Of(QStringLiteral("beep")).isEmpty());
        dlg.hide();
    }
    // No refused OK takes a plot number.
    EXPECT_EQ(dlg.PlotCount(), 0);
}

TEST_F(PlotSetupTest, rowRange_isCorrectedByTheRules) {
    Write(QStringLiteral("run.PLT"), RunFile);
    struct Case {
        const char* From;
        const char* To;
        int FromRow, ToRow;
    };
    // Worked cases: From "0", "x" and "-4" become 1; To "99" is cut to the last row 10; a To not
    // above From becomes 10 (5..5 gives 5..10, 7..3 gives 7..10), except that 10..10 stays as it
    // is.
    const Case cases[] = {
        {"0", "5", 1, 5},  {"x", "3", 1, 3},  {"-4", "2", 1, 2},    {"2", "99", 2, 10},
        {"5", "5", 5, 10}, {"7", "3", 7, 10}, {"10", "10", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + ".." + c.To);
        made.clear();
        ShowNew();
        dlg.FromRowV->setText(QString::fromLatin1(c.From));
        dlg.ToRowV->setText(QString::fromLatin1(c.To));
        ClickOK();
        ASSERT_EQ(made.size(), 1u);
        const TPlotLine& l = made[0].Record.Lines.at(0);
        EXPECT_EQ(l.FromRow, c.FromRow);
        EXPECT_EQ(l.ToRow, c.ToRow);
        ASSERT_EQ(l.PointCount(), static_cast<std::size_t>(c.ToRow - c.FromRow + 1));
        // Row r holds TIME 10*(r-1), except row 10, which holds 87.
        EXPECT_EQ(l.X.front(), c.FromRow == 10 ? 87 : 10 * (c.FromRow - 1));
    }
}

TEST_F(PlotSetupTest, secondUse_countsPlots_resetsTheStyle_keepsTheLegend) {
    Write(QStringLiteral("run.PLT"), RunFile);
    ShowNew();
    dlg.SpinLine->SetIndex(3);
    // Symbol 0 means no symbol and is not stepped for the second line, unlike the other symbol
    // indexes.
    dlg.SpinSymbol->SetIndex(0);
    dlg.SpinColor->SetIndex(6);
    dlg.SmoothingBox->setChecked(true);
    dlg.LegendBox->setChecked(true);
    dlg.ListBoxY->item(2)->setSelected(true);
    ClickOK();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Record.Lines.at(1).Symbol, 0) << "no symbol stays no symbol on every line";

    // A new plot resets line style, symbol, color and smoothing, but keeps the legend choice.
    ShowNew();
    EXPECT_EQ(dlg.SpinLine->Index(), 1);
    EXPECT_EQ(dlg.SpinSymbol->Index(), 0);
    EXPECT_EQ(dlg.SpinColor->Index(), 0);
    EXPECT_FALSE(dlg.SmoothingBox->isChecked());
    EXPECT_TRUE(dlg.LegendBox->isChecked());
    // A refused OK makes no plot and takes no number.
    dlg.MinXV->setText(QStringLiteral("?"));
    ClickOK();
    dlg.MinXV->setText(QStringLiteral("0"));
    ClickOK();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].Caption, "Plot 2: from run.PLT");
    EXPECT_EQ(dlg.PlotCount(), 2);

    // Cancel makes nothing, releases the columns and puts the file name back.
    ShowNew();
    // Showing the dialog read the file, so the column table is filled before Cancel.
    EXPECT_GT(dlg.Columns().ColumnCount, 0);
    QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.Columns().ColumnCount, 0);
    EXPECT_EQ(dlg.FileName(), Deck());
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(PlotSetupTest, overlay_showsTheTargetsAxes_andAppendsLines) {
    Write(QStringLiteral("run.PLT"), RunFile);
    TPlotDocument target = Target(2);
    // The style is set before the overlay starts; unlike a new plot, an overlay keeps it.
    dlg.SpinLine->SetIndex(3);
    dlg.SpinSymbol->SetIndex(5);
    dlg.SpinColor->SetIndex(7);
    dlg.SmoothingBox->setChecked(true);
    ShowOverlay(target);

    // The target's own limits are shown in its own formats: non-fixed X with 2 digits, fixed Y
    // with 3.
    EXPECT_EQ(dlg.MinXV->text(), QStringLiteral("-1.00E+00"));
    EXPECT_EQ(dlg.MaxXV->text(), QStringLiteral("1.00E+03"));
    EXPECT_EQ(dlg.MinYV->text(), QStringLiteral("2.000"));
    EXPECT_EQ(dlg.TicksVX->text(), QStringLiteral("4"));
    EXPECT_EQ(dlg.TicksVY->text(), QStringLiteral("6"));
    EXPECT_EQ(dlg.XStyle->currentText(), QStringLiteral("E"));
    EXPECT_EQ(dlg.XDigits->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dlg.YDigits->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(dlg.LogX->isChecked());
    EXPECT_TRUE(dlg.LinearY->isChecked());
    // The axis controls are locked because an overlay must keep the target's axes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{dlg.MinXV, dlg.MaxXV, dlg.MinYV, dlg.MaxYV, dlg.TicksVX, dlg.TicksVY,
                                         dlg.XStyle, dlg.YDigits, dlg.LogX, dlg.LinearY})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(dlg.ListBoxX->currentRow(), 0);
    EXPECT_EQ(dlg.ListBoxY->currentRow(), 2) << "on the Y column of the target's last line";
    EXPECT_EQ(dlg.SpinLine->Index(), 3) << "the style is kept from the previous use";
    EXPECT_EQ(dlg.SpinSymbol->Index(), 5);
    EXPECT_EQ(dlg.SpinColor->Index(), 7);
    EXPECT_TRUE(dlg.SmoothingBox->isChecked());

    // Choosing other columns does not change the shown limits.
    dlg.ListBoxY->item(2)->setSelected(true);
    EXPECT_EQ(dlg.MinYV->text(), QStringLiteral("2.000"));
    dlg.LegendBox->setChecked(true);
    ClickOK();

    EXPECT_TRUE(made.empty());
    EXPECT_EQ(overlays, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.FileName(), dir.filePath(QStringLiteral("DEMO.PLT")));
    // The target's axis settings are unchanged, and only Legend is taken from the dialog.
    const TPlotRecord& r = target.Record;
    EXPECT_EQ(r.XMin, -1);
    EXPECT_EQ(r.XMax, 1000);
    EXPECT_EQ(r.XTicks, 4);
    EXPECT_EQ(r.XFormat, (RealFormat{false, 2}));
    EXPECT_EQ(r.XTitle, "TIME s");
    EXPECT_TRUE(r.XLog);
    EXPECT_TRUE(r.Legend);
    ASSERT_EQ(r.Lines.size(), 4u);
    EXPECT_EQ(r.Lines[1].Number, 2) << "the target's lines stay";
    // The new lines continue the numbering at 3 and 4, take symbols 5, 6 and colors 7, 8, and
    // cover all 10 rows because the row range was left as proposed.
    for (int i = 2; i < 4; ++i) {
        const TPlotLine& l = r.Lines[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(l.Number, i + 1);
        EXPECT_EQ(l.YColumn, i - 1);
        EXPECT_EQ(l.Style, 3);
        EXPECT_EQ(l.Symbol, 5 + (i - 2)) << "the first new line takes the chosen symbol itself";
        EXPECT_EQ(l.Color, 7 + (i - 2));
        EXPECT_TRUE(l.Smoothing);
        EXPECT_EQ(l.PointCount(), 10u);
    }
}

TEST_F(PlotSetupTest, overlay_pastFiftyLines_isRefused) {
    Write(QStringLiteral("run.PLT"), RunFile);
    // 49 lines plus A and B would make 51, one past the limit of 50.
    TPlotDocument target = Target(49);
    ShowOverlay(target);
    dlg.ListBoxY->item(2)->setSelected(true);
    ClickOK();
    EXPECT_TRUE(dlg.isVisible());
    // A refused overlay leaves the target unchanged and does not signal OverlayDone.
    EXPECT_EQ(target.Record.Lines.size(), 49u);
    EXPECT_EQ(overlays, 0);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(QStringLiteral("50")))
        << platform.Messages()[0].toStdString();

    // With only A selected, 49 + 1 reaches exactly 50, which is accepted.
    dlg.ListBoxY->item(2)->setSelected(false);
    ClickOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(target.Record.Lines.size(), 50u);
    EXPECT_EQ(overlays, 1);
}

// A file of a single column gets the name TIME, and nothing is selected for Y, so OK stays
// disabled until a Y column is chosen.
TEST_F(PlotSetupTest, fileChoice_readsTheListedFile_oneColumnSelectsNothing) {
    Write(QStringLiteral("a.PLT"), RunFile);
    Write(QStringLiteral("single.out"), "1\n2\n3\n");
    ShowNew();
    dlg.PlotFileList->setCurrentIndex(1);
    EXPECT_EQ(dlg.FileName(), dir.filePath(QStringLiteral("single.out")));
    EXPECT_EQ(Items(dlg.ListBoxX), QStringList{QStringLiteral("TIME")});
    // Three value lines give rows 1..3, with no header or units line.
    EXPECT_EQ(dlg.ToRowV->text(), QStringLiteral("3"));
    EXPECT_TRUE(dlg.ListBoxY->selectedItems().isEmpty());
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    dlg.ListBoxY->item(0)->setSelected(true);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    ClickOK();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Caption, "Plot 1: from single.out");
    // The values of the single column become the line's Y values.
    EXPECT_EQ(made[0].Record.Lines.at(0).Y, (std::vector<double>{1, 2, 3}));
}

TEST_F(PlotSetupTest, fileChoice_keepsNoLimitsOfThePreviousFile) {
    Write(QStringLiteral("a.PLT"), RunFile);
    Write(QStringLiteral("b.out"), "TIME A\n0 1\n2 x\n");
    // 1e400 is beyond the range of a double, so this read fails as too large.
    Write(QStringLiteral("c.out"), "TIME A\n0 1\n2 1e400\n");
    Write(QStringLiteral("d.out"), "1\n2\n3\n");
    ShowNew();
    ASSERT_EQ(Items(dlg.PlotFileList).size(), 4);
    ASSERT_EQ(dlg.MaxXV->text(), QStringLiteral("90"));
    ASSERT_EQ(dlg.MaxYV->text(), QStringLiteral("16"));
    struct Case {
        int Index;
        const char* Message; ///< a part of the one message, or none
        bool XLimits;        ///< X shows the new file's limits
    };
    // A failed read leaves both axes without limits; a file of one column fills X only.
    for (const Case& c : {Case{1, "line 3 holds \"x\" where a number is expected", false},
                          Case{2, "line 3 (row 2) holds \"1e400\", a number too large to plot", false},
                          Case{3, nullptr, true}}) {
        SCOPED_TRACE(c.Index);
        // a.PLT is chosen again before each switch so the limits are filled, which shows that the
        // switch itself clears them.
        dlg.PlotFileList->setCurrentIndex(0);
        ASSERT_EQ(dlg.MaxYV->text(), QStringLiteral("16"));
        platform.Log.clear();
        dlg.PlotFileList->setCurrentIndex(c.Index);
        const QStringList messages = platform.Messages();
        if (c.Message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.Message))) << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(dlg.PlotFileList->currentText())) << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        if (c.XLimits) {
            EXPECT_FALSE(dlg.MaxXV->text().isEmpty());
            EXPECT_NE(dlg.MaxXV->text(), QStringLiteral("90"));
        } else {
            EXPECT_EQ(dlg.MinXV->text(), QString());
            EXPECT_EQ(dlg.MaxXV->text(), QString());
        }
        EXPECT_EQ(dlg.MinYV->text(), QString());
        EXPECT_EQ(dlg.MaxYV->text(), QString());
        // The Y tick count goes back to 5 when no Y limits are proposed.
        EXPECT_EQ(dlg.TicksVY->text(), QStringLiteral("5"));
        EXPECT_FALSE(dlg.OKBtn->isEnabled());
    }
    // Choosing the one column as Y proposes its limits, those of X.
    dlg.ListBoxY->item(0)->setSelected(true);
    EXPECT_EQ(dlg.MinYV->text(), dlg.MinXV->text());
    EXPECT_EQ(dlg.MaxYV->text(), dlg.MaxXV->text());
}

TEST_F(PlotSetupTest, slowRead_showsProgress_andCancelLeavesAnEmptyChoice) {
    QByteArray bytes = "TIME A\n";
    // 20000 rows make the read long enough to pass many progress steps.
    for (int i = 0; i < 20000; ++i)
        bytes += QByteArray::number(i) + ' ' + QByteArray::number(2 * i) + '\n';
    Write(QStringLiteral("big.PLT"), bytes);
    // No delay and a 64-byte step make the progress dialog appear at once.
    dlg.ReadOptions.ProgressDelaySeconds = 0;
    dlg.ReadOptions.ProgressStepBytes = 64;
    std::optional<bool> progressShown;
    // A zero-time timer fires only when an event loop runs; none runs in this test unless the read
    // processes events, so a value here proves the progress dialog pumped events.
    QTimer::singleShot(0, &dlg, [&] {
        auto* progress = dlg.findChild<QProgressDialog*>();
        progressShown = progress && progress->isVisible();
        if (progress)
            progress->cancel();
    });
    ShowNew();
    ASSERT_TRUE(progressShown.has_value()) << "the read ended before the event loop ran";
    EXPECT_TRUE(*progressShown);
    EXPECT_EQ(dlg.ListBoxX->count(), 0);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(platform.Messages().isEmpty()) << "a cancelled read is not an error";
}
