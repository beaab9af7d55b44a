// The modify plot dialog on its real widgets offscreen: what it shows, what OK stores and refuses, and
// deleting lines. Messages and beeps are answered and recorded by the scripted platform.
#include "modplot.h"

#include "plotfile.h"
#include "plotpainter.h"
#include "scriptedplatform.h"
#include "stylepicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <numeric>
#include <string>

using namespace bramoli;

namespace {

/// A line over rows from..to of a source file with `sourceRows` rows; X is the row number, Y ten times
/// that.
TPlotLine Line(int k, const std::string& yName, int color, int from = 1, int to = 20, int sourceRows = 20) {
    TPlotLine line;
    line.Number = k;
    line.SourceRowCount = sourceRows;
    line.XColumn = 0;
    line.YColumn = k;
    line.XName = "TIME";
    line.YName = yName;
    line.XUnit = "s";
    line.YUnit = "m";
    line.FromRow = from;
    line.ToRow = to;
    line.Style = PlotStyleSolid;
    line.Symbol = k;
    line.Color = color;
    // X holds the row numbers from..to and Y ten times each, so Line(3, "Gamma", 3, 7, 7, 20) has
    // the single point (7, 70) out of a 20-row source.
    for (int row = from; row <= to; ++row) {
        line.X.push_back(row);
        line.Y.push_back(10.0 * row);
    }
    // Fields the dialog never shows get non-zero values, so the byte comparisons in the tests
    // would show whether OK lost or reset them.
    line.XValuesRef = 0x1234;
    line.Reserved140[3] = 7;
    return line;
}

/// Three lines; limits that the shown texts round (0.123456 shows as "0.1"), a logarithmic Y axis in
/// exponent format and a Y title in Windows-1252 bytes.
TPlotDocument ThreeLines() {
    TPlotDocument doc;
    doc.Caption = "Plot 3: from RUN.PLT";
    TPlotRecord& r = doc.Record;
    r.XTitle = "TIME s";
    // Split into two literals because "\xB0C" would be read as one hex escape that takes the C
    // into it.
    r.YTitle = "Temperatur \xB0"
               "C";
    // With fixed format and one digit this shows as "0.1", and the tests rely on that text
    // differing from the stored value.
    r.XMin = 0.123456L;
    r.XMax = 20;
    r.YMin = 1;
    r.YMax = 1000;
    r.XGrid = true;
    r.XMinorTicks = 1;
    r.YMinorTicks = 2;
    r.XTicks = 4;
    r.YTicks = 3;
    r.YLog = true;
    // Fixed with one digit for X ("F", "20.0") and exponent with two digits for Y ("E",
    // "1.00E+03").
    r.XFormat = {true, 1};
    r.YFormat = {false, 2};
    r.Legend = true;
    r.Reserved4[10] = 0x55;
    r.Lines = {Line(1, "Alpha", 1), Line(2, "Beta", 2), Line(3, "Gamma", 3)};
    r.Lines[2].RowRangeEditable = 1;
    r.Lines[2].Smoothing = true;
    return doc;
}

// An encoding failure fails the calling test, and comparing these strings compares every stored
// field of the plot, its lines included.
std::string Bytes(const TPlotDocument& doc) {
    std::string out;
    EXPECT_TRUE(EncodePlotFile(doc, out).Ok());
    return out;
}

/// Chooses line k in the line list as a user does, with the keyboard.
void ChooseLine(TModPlot& dlg, int k) {
    // Arrow keys move the current index one step at a time, so the dialog's own handling of a
    // changed line runs as it would for a user; k counts from 1 and the index from 0.
    dlg.PlotLineBox->setFocus();
    while (dlg.PlotLineBox->currentIndex() > k - 1)
        QTest::keyClick(dlg.PlotLineBox, Qt::Key_Up);
    while (dlg.PlotLineBox->currentIndex() < k - 1)
        QTest::keyClick(dlg.PlotLineBox, Qt::Key_Down);
    ASSERT_EQ(dlg.CurrentLine(), k);
}

void Type(QLineEdit* edit, const QString& text) {
    // Clearing with a Delete key press and then typing goes through the edit's key handling, and
    // the assertion catches an edit that did not take every character.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    ASSERT_EQ(edit->text(), text);
}

// Each test gets a fresh three-line plot, and the scripted platform collects every message and
// beep in its Log for the test to check.
class ModPlotTest : public ::testing::Test {
protected:
    ScopedScriptedPlatform platform;
    TPlotDocument doc = ThreeLines();
};

} // namespace

TEST_F(ModPlotTest, activate_showsThePlotAndTheLastLine) {
    TModPlot dlg(doc, nullptr);
    dlg.show();
    // The title is "Modify " followed by the plot's caption.
    EXPECT_EQ(dlg.windowTitle(), "Modify Plot 3: from RUN.PLT");
    for (const char* name :
         {"PlotLineBox", "MinXV",      "MaxXV",       "MinYV",      "MaxYV",        "LinearX",   "LogX",
          "LinearY",     "LogY",       "TicksVX",     "TicksVY",    "XStyle",       "YStyle",    "XDigits",
          "YDigits",     "XAxisLabel", "YAxisLabel",  "XGridlines", "YGridLines",   "SpinLine",  "SpinSymbol",
          "SpinColor",   "PaintLine",  "PaintSymbol", "PaintColor", "SmoothingBox", "LegendBox", "FromRowV",
          "ToRowV",      "OKBtn",      "CancelBtn",   "Delete"})
        EXPECT_NE(dlg.findChild<QWidget*>(name), nullptr) << name;
    ASSERT_EQ(dlg.XStyle->count(), 2);
    EXPECT_EQ(dlg.XStyle->itemText(0), "E");
    EXPECT_EQ(dlg.XStyle->itemText(1), "F");
    EXPECT_EQ(dlg.YDigits->count(), 10);

    ASSERT_EQ(dlg.PlotLineBox->count(), 3);
    EXPECT_EQ(dlg.PlotLineBox->itemText(0), "Alpha vs. TIME");
    EXPECT_EQ(dlg.PlotLineBox->currentIndex(), 2);
    EXPECT_EQ(dlg.CurrentLine(), 3);

    EXPECT_EQ(dlg.XAxisLabel->text(), "TIME s");
    EXPECT_EQ(dlg.YAxisLabel->text(), QString::fromUtf8("Temperatur \u00B0C"));
    EXPECT_TRUE(dlg.LinearX->isChecked());
    EXPECT_TRUE(dlg.LogY->isChecked());
    // Fixed format with one digit turns 0.123456 into "0.1" and 20 into "20.0"; exponent format
    // with two digits turns 1 into "1.00E+00".
    EXPECT_EQ(dlg.MinXV->text(), "0.1");
    EXPECT_EQ(dlg.MaxXV->text(), "20.0");
    EXPECT_EQ(dlg.MinYV->text(), "1.00E+00");
    EXPECT_EQ(dlg.MaxYV->text(), "1.00E+03");
    EXPECT_EQ(dlg.XStyle->currentText(), "F");
    EXPECT_EQ(dlg.YStyle->currentText(), "E");
    EXPECT_EQ(dlg.XDigits->currentText(), "1");
    EXPECT_EQ(dlg.YDigits->currentText(), "2");
    EXPECT_EQ(dlg.TicksVX->text(), "4");
    EXPECT_EQ(dlg.TicksVY->text(), "3");
    EXPECT_TRUE(dlg.XGridlines->isChecked());
    EXPECT_FALSE(dlg.YGridLines->isChecked());
    EXPECT_TRUE(dlg.LegendBox->isChecked());

    // Line 3 is current: its settings and, as its range may be edited, its rows.
    EXPECT_EQ(dlg.SpinLine->Index(), 1);
    EXPECT_EQ(dlg.SpinSymbol->Index(), 3);
    EXPECT_EQ(dlg.SpinColor->Index(), 3);
    EXPECT_TRUE(dlg.SmoothingBox->isChecked());
    EXPECT_TRUE(dlg.FromRowV->isVisible());
    EXPECT_TRUE(dlg.ToRowLabel->isVisible());
    EXPECT_EQ(dlg.FromRowV->text(), "1");
    EXPECT_EQ(dlg.ToRowV->text(), "20");

    ChooseLine(dlg, 2);
    EXPECT_EQ(dlg.SpinSymbol->Index(), 2);
    EXPECT_EQ(dlg.SpinColor->Index(), 2);
    EXPECT_FALSE(dlg.SmoothingBox->isChecked());
    EXPECT_FALSE(dlg.FromRowV->isVisible());
    EXPECT_FALSE(dlg.FromRowLabel->isVisible());
    EXPECT_FALSE(dlg.ToRowV->isVisible());
}

TEST_F(ModPlotTest, lineList_cutsYvsTo25AndTheWholeTo45) {
    struct Case {
        std::string Y, X;
        QString Entry;
    };
    const std::string y20 = "ABCDEFGHIJKLMNOPQRST", x20 = "abcdefghijklmnopqrst";
    // The "Y vs. " part is cut to 25 characters, then X is added and the whole is cut to 45. In
    // the third case "ABCDEFGHIJKLMNOPQRSTUVWX vs. " has 29 characters, and cut to 25 it keeps the
    // name and one space; 25 plus 30 characters of X is 55, which cut to 45 keeps 20 of X. In the
    // fourth, 6 plus 60 is cut to 45 and keeps 39 of X. The last case converts a Windows-1252 byte
    // for display.
    for (const Case& c :
         {Case{"Temp", "TIME", "Temp vs. TIME"}, Case{y20, x20, QString::fromStdString(y20 + " vs. " + x20)},
          Case{y20 + "UVWX", x20 + "uvwxyz0123", QString::fromStdString(y20 + "UVWX " + x20.substr(0, 20))},
          Case{"Y", x20 + x20 + x20, QString::fromStdString("Y vs. " + (x20 + x20).substr(0, 39))},
          Case{"\xB5g", "TIME", QString::fromUtf8("\u00B5g vs. TIME")}}) {
        SCOPED_TRACE(c.Entry.toStdString());
        doc.Record.Lines[0].YName = c.Y;
        doc.Record.Lines[0].XName = c.X;
        TModPlot dlg(doc, nullptr);
        EXPECT_EQ(dlg.PlotLineBox->itemText(0), c.Entry);
        EXPECT_LE(dlg.PlotLineBox->itemText(0).size(), 45);
    }
}

TEST_F(ModPlotTest, okWithoutChanges_keepsEveryByteOfThePlot) {
    // A line of a single row: the To Row rule alone would move its To to the file's last row.
    doc.Record.Lines[2] = Line(3, "Gamma", 3, 7, 7, 20);
    doc.Record.Lines[2].RowRangeEditable = 1;
    // Indexes past the pickers' choices, as the plot setup numbers them for later lines.
    doc.Record.Lines[0].Symbol = 17;
    doc.Record.Lines[0].Color = 18;
    doc.Record.Lines[0].Style = 5;
    const std::string before = Bytes(doc);
    for (int k : {3, 1}) {
        SCOPED_TRACE(k);
        TModPlot dlg(doc, nullptr);
        dlg.show();
        ChooseLine(dlg, k);
        if (k == 1) {
            // The pickers show what is drawn: symbol 17 is shape 2, colour 18 black, style 5 no line.
            EXPECT_EQ(dlg.SpinSymbol->Index(), 2);
            EXPECT_EQ(dlg.SpinColor->Index(), 0);
            EXPECT_EQ(dlg.SpinLine->Index(), 0);
        }
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
        // OK wrote none of the shown picker indexes over the stored 17, 18 and 5, and it did not
        // move the one-row range.
        EXPECT_EQ(Bytes(doc), before);
    }
    // Nothing was refused, so no message or beep was recorded.
    EXPECT_TRUE(platform.Log.isEmpty());
}

TEST_F(ModPlotTest, cancel_changesNothing) {
    const std::string before = Bytes(doc);
    TModPlot dlg(doc, nullptr);
    dlg.show();
    // An entry, a radio button and a picker are changed, and Cancel must drop all three.
    Type(dlg.MinXV, "5");
    dlg.LogX->setChecked(true);
    dlg.SpinColor->StepNext();
    QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(Bytes(doc), before);
}

TEST_F(ModPlotTest, ok_storesTheControls) {
    TModPlot dlg(doc, nullptr);
    dlg.show();
    dlg.LegendBox->setChecked(false);
    // Titles are stored cut to 30 characters, and "A title that is longer than th" is exactly 30.
    Type(dlg.XAxisLabel, "A title that is longer than thirty characters");
    dlg.YGridLines->setChecked(true);
    Type(dlg.MinXV, "-2.5");
    Type(dlg.MaxXV, "7.25");
    // With a linear Y axis a negative minimum is accepted, and the untouched maximum stays 1000.
    dlg.LinearY->setChecked(true);
    Type(dlg.MinYV, "-1");
    Type(dlg.TicksVX, "7");
    // Index 0 is "E", so the X format is stored with Fixed false and keeps its digit count of 1.
    dlg.XStyle->setCurrentIndex(0);
    dlg.YDigits->setCurrentIndex(9);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const TPlotRecord& r = doc.Record;
    EXPECT_FALSE(r.Legend);
    EXPECT_EQ(r.XTitle, "A title that is longer than th");
    // The untouched Y title goes back as its original Windows-1252 byte, not as the UTF-8 text the
    // edit showed.
    EXPECT_EQ(r.YTitle, "Temperatur \xB0"
                        "C");
    EXPECT_TRUE(r.YGrid);
    EXPECT_EQ(r.XMin, -2.5L);
    EXPECT_EQ(r.XMax, 7.25L);
    EXPECT_EQ(r.YMin, -1.0L);
    EXPECT_EQ(r.YMax, 1000.0L);
    EXPECT_FALSE(r.YLog);
    EXPECT_EQ(r.XTicks, 7);
    EXPECT_EQ(r.YTicks, 3);
    EXPECT_EQ(r.XFormat, (RealFormat{false, 1}));
    EXPECT_EQ(r.YFormat, (RealFormat{false, 9}));
    EXPECT_TRUE(platform.Log.isEmpty());
}

// Each refusal leaves the dialog open on the refused entry with its text selected; what was read
// before it is stored, the limits after it are not read, and the later steps are still taken.
TEST_F(ModPlotTest, ok_refusesEntriesInReadingOrder) {
    struct Case {
        const char* Name;
        const char* MinX;
        const char* MaxX;
        bool LogX;
        const char* MinY;
        const char* MaxY;
        const char* TicksX;
        const char* Refused;
        Real XMin, XMax, YMin, YMax;
        int Messages;
    };
    const Real keptXMin = doc.Record.XMin;
    // In the "untouched rounded minimum" case the minimum text is left as first shown, so the
    // stored 0.123456 is kept rather than read as 0.1, and because it is positive log X accepts
    // it. Limit refusals only beep, while a refused tick count also brings a message, even behind
    // a refused limit as in the last case.
    const Case cases[] = {
        {"min X not a number", "1,5", "9", false, "2", "90", "4", "MinXV", keptXMin, 20, 1, 1000, 0},
        {"log X with minimum 0", "0", "9", true, "2", "90", "4", "MinXV", keptXMin, 20, 1, 1000, 0},
        {"log X with negative minimum", "-3", "9", true, "2", "90", "4", "MinXV", keptXMin, 20, 1, 1000, 0},
        {"untouched rounded minimum on log X", "0.1", "20.0", true, "2", "90", "4", "", 0.123456L, 20, 2, 90,
         0},
        {"max X not above min X", "5", "5", false, "2", "90", "4", "MaxXV", 5, 20, 1, 1000, 0},
        {"min Y empty", "5", "9", false, "", "90", "4", "MinYV", 5, 9, 1, 1000, 0},
        {"min Y 0 on log Y", "5", "9", false, "0", "90", "4", "MinYV", 5, 9, 1, 1000, 0},
        {"max Y below min Y", "5", "9", false, "50", "20", "4", "MaxYV", 5, 9, 50, 1000, 0},
        {"ticks not a whole number", "5", "9", false, "2", "90", "4.5", "TicksVX", 5, 9, 2, 90, 1},
        {"ticks 0", "5", "9", false, "2", "90", "0", "TicksVX", 5, 9, 2, 90, 1},
        {"limit and ticks: focus on the limit", "5", "4", false, "2", "90", "-1", "MaxXV", 5, 20, 1, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = ThreeLines();
        platform.Log.clear();
        TModPlot dlg(doc, nullptr);
        dlg.show();
        Type(dlg.MinXV, c.MinX);
        Type(dlg.MaxXV, c.MaxX);
        (c.LogX ? dlg.LogX : dlg.LinearX)->setChecked(true);
        Type(dlg.MinYV, c.MinY);
        Type(dlg.MaxYV, c.MaxY);
        Type(dlg.TicksVX, c.TicksX);
        // Set before OK to check that choices read after the limits are stored even when a limit
        // is refused.
        dlg.SpinColor->SetIndex(9);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);

        const TPlotRecord& r = doc.Record;
        EXPECT_EQ(r.XMin, c.XMin);
        EXPECT_EQ(r.XMax, c.XMax);
        EXPECT_EQ(r.YMin, c.YMin);
        EXPECT_EQ(r.YMax, c.YMax);
        EXPECT_EQ(r.XLog, c.LogX) << "stored although a limit was refused";
        EXPECT_EQ(r.Lines[2].Color, 9) << "stored although a limit was refused";
        EXPECT_EQ(platform.Of("message").size(), c.Messages);
        // An empty Refused name means OK went through.
        if (*c.Refused == 0) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_FALSE(dlg.isVisible());
            continue;
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_GE(platform.Of("beep").size(), 1);
        auto* refused = dlg.findChild<QLineEdit*>(c.Refused);
        EXPECT_EQ(dlg.focusWidget(), refused) << dlg.focusWidget()->objectName().toStdString();
        EXPECT_EQ(refused->selectedText(), refused->text());
        if (c.Messages) {
            // A refused tick count keeps the stored 4, while all four limits read before it were
            // stored.
            EXPECT_EQ(r.XTicks, 4);
            EXPECT_TRUE(platform.Messages().first().startsWith(
                QStringLiteral("'%1' is not a valid whole number").arg(QString::fromLatin1(c.TicksX))))
                << platform.Messages().first().toStdString();
        }
    }
}

TEST_F(ModPlotTest, ok_storesTheRowRangeOfAnEditableLine) {
    struct Case {
        const char* From;
        const char* To;
        int SourceRows;
        int NewFrom, NewTo; // 0: refused
        const char* Refused;
    };
    // The last two cases are refused because the line holds values only for rows 1..20 of the
    // 30-row file, so rows past 20 have no values to keep.
    const Case cases[] = {
        {"abc", "10", 20, 1, 10, ""},    // From not a number becomes 1
        {"0", "10", 20, 1, 10, ""},      // so does 0
        {"3", "25", 20, 3, 20, ""},      // To above the file's rows becomes the row count
        {"5", "5", 20, 5, 20, ""},       // To not above From becomes the row count
        {"5", "4", 20, 5, 20, ""},       //
        {"5", "x", 30, 5, 20, ""},       // To not a number keeps To
        {"5", "25", 30, 0, 0, "ToRowV"}, // beyond the rows the line holds
        {"25", "26", 30, 0, 0, "FromRowV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " to " + c.To);
        doc = ThreeLines();
        doc.Record.Lines[2] = Line(3, "Gamma", 3, 1, 20, c.SourceRows);
        doc.Record.Lines[2].RowRangeEditable = 1;
        platform.Log.clear();
        TModPlot dlg(doc, nullptr);
        dlg.show();
        Type(dlg.FromRowV, c.From);
        Type(dlg.ToRowV, c.To);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        const TPlotLine& line = doc.Record.Lines[2];
        // A refusal changes neither the range nor the values.
        if (c.NewFrom == 0) {
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(platform.Of("message").size(), 1);
            EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QLineEdit*>(c.Refused));
            EXPECT_EQ(line.FromRow, 1);
            EXPECT_EQ(line.ToRow, 20);
            EXPECT_EQ(line.PointCount(), 20u);
            continue;
        }
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(line.FromRow, c.NewFrom);
        EXPECT_EQ(line.ToRow, c.NewTo);
        // The values of exactly those rows are kept.
        ASSERT_EQ(line.PointCount(), static_cast<std::size_t>(c.NewTo - c.NewFrom + 1));
        ASSERT_EQ(line.Y.size(), line.X.size());
        EXPECT_EQ(line.X.front(), c.NewFrom);
        EXPECT_EQ(line.Y.back(), 10.0 * c.NewTo);
    }
}

TEST_F(ModPlotTest, pickers_changeOnlyTheChosenLine) {
    const TPlotDocument before = doc;
    TModPlot dlg(doc, nullptr);
    dlg.show();
    // Changes made for line 3 and then abandoned by choosing line 1 are not stored.
    QTest::mouseClick(dlg.SpinLine->DownButton(), Qt::LeftButton);
    ChooseLine(dlg, 1);
    EXPECT_EQ(dlg.SpinLine->Index(), 1);
    QTest::mouseClick(dlg.SpinLine->UpButton(), Qt::LeftButton);     // 1 -> 0
    QTest::mouseClick(dlg.SpinSymbol->DownButton(), Qt::LeftButton); // 1 -> 2
    QTest::mouseClick(dlg.SpinColor->UpButton(), Qt::LeftButton);    // 1 -> 0
    QTest::mouseClick(dlg.SpinColor->UpButton(), Qt::LeftButton);    // 0 -> 15
    dlg.SmoothingBox->setChecked(true);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    const TPlotLine& first = doc.Record.Lines[0];
    // Up moved the style from 1 to 0.
    EXPECT_EQ(first.Style, 0);
    EXPECT_EQ(first.Symbol, 2);
    EXPECT_EQ(first.Color, 15);
    EXPECT_TRUE(first.Smoothing);
    for (int i : {1, 2}) {
        TPlotDocument one = before, other = doc;
        one.Record.Lines = {before.Record.Lines[static_cast<std::size_t>(i)]};
        other.Record.Lines = {doc.Record.Lines[static_cast<std::size_t>(i)]};
        EXPECT_EQ(Bytes(other), Bytes(one)) << "line " << i + 1;
    }
}

TEST_F(ModPlotTest, delete_middleLineLeavesTheOthersWithTheirNumbers) {
    TModPlot dlg(doc, nullptr);
    dlg.show();
    ChooseLine(dlg, 2);
    QTest::mouseClick(dlg.Delete, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.LineDeleted());
    EXPECT_FALSE(dlg.ClosesPlot());
    const auto& lines = doc.Record.Lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].YName, "Alpha");
    EXPECT_EQ(lines[0].Color, 1);
    EXPECT_EQ(lines[1].YName, "Gamma");
    EXPECT_EQ(lines[1].Color, 3);
    // The remaining line keeps its number 3, so lines are not renumbered after a deletion.
    EXPECT_EQ(lines[1].Number, 3);
    EXPECT_EQ(lines[1].PointCount(), 20u);
    std::string bytes;
    // A plot whose lines are numbered 1 and 3 still encodes.
    EXPECT_TRUE(EncodePlotFile(doc, bytes).Ok());
}

TEST_F(ModPlotTest, delete_onlyLineClosesThePlot) {
    doc.Record.Lines.resize(1);
    const std::string before = Bytes(doc);
    TModPlot dlg(doc, nullptr);
    dlg.show();
    QTest::mouseClick(dlg.Delete, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.ClosesPlot());
    EXPECT_EQ(Bytes(doc), before) << "the window goes; its plot is left for it";
    EXPECT_TRUE(platform.Log.isEmpty()) << "no close question";
}

TEST_F(ModPlotTest, exponentFormat_drawsExponentTickLabels) {
    // Limits 0 and 1000 with 2 ticks give labels at 0, 500 and 1000, and in exponent format with
    // the one digit kept from ThreeLines they read "0.0E+00", "5.0E+02" and "1.0E+03".
    doc.Record.XMin = 0;
    doc.Record.XMax = 1000;
    doc.Record.XTicks = 2;
    TModPlot dlg(doc, nullptr);
    dlg.show();
    dlg.XStyle->setCurrentIndex(dlg.XStyle->findText("E"));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(doc.Record.XFormat.Fixed);

    QImage image(500, 340, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const TPlotCanvas canvas;
    TPlotPainter painter(p, doc.Record, canvas);
    painter.DisplayPlot();
    p.end();
    std::vector<std::string> xLabels;
    for (const TDrawnLabel& l : painter.Labels())
        if (l.Axis == 1)
            xLabels.push_back(l.Text);
    EXPECT_EQ(xLabels, (std::vector<std::string>{"0.0E+00", "5.0E+02", "1.0E+03"}));
}

// After a refusal the plot holds what was stored; a second OK reads the entries as they are then, also
// those put back to the texts first shown.
TEST_F(ModPlotTest, okAgainAfterRefusal_readsTheEntriesAsTheyAreNow) {
    TModPlot dlg(doc, nullptr);
    dlg.show();
    Type(dlg.MinXV, "5");
    Type(dlg.MaxXV, "4");
    // Colour 3 becomes 4, and a max X of 4 below the min X of 5 is refused.
    QTest::mouseClick(dlg.SpinColor->DownButton(), Qt::LeftButton);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_TRUE(dlg.isVisible());
    // The refusal came after min X and the colour were read, so both are stored.
    EXPECT_EQ(doc.Record.XMin, 5.0L);
    EXPECT_EQ(doc.Record.Lines[2].Color, 4);
    // "0.1" is the text first shown, but the plot now holds 5, so it is read and stored as 0.1
    // rather than kept as 0.123456.
    Type(dlg.MinXV, "0.1");
    Type(dlg.MaxXV, "9");
    // This brings the colour back to 3.
    QTest::mouseClick(dlg.SpinColor->UpButton(), Qt::LeftButton);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(doc.Record.XMin, 0.1L);
    EXPECT_EQ(doc.Record.XMax, 9.0L);
    EXPECT_EQ(doc.Record.Lines[2].Color, 3);
}
