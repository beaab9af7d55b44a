/*
 * Tests Qt form output in two parts. The first maps document font slots to substituted Qt fonts
 * and checks that text metrics scale with font size. The second reads a small form document and
 * lays it out with those metrics. It prints the form to a PDF through a print job and inspects the
 * PDF's text and image list with the poppler tools, skipping when they are not installed.
 */
#include "../formtestutil.h"
#include "pdftools.h"

#include "appstate.h"
#include "fonts.h"
#include "formprint.h"
#include "printjob.h"
#include "qtmetrics.h"

#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace bramoli;
using namespace formtest;

TEST(QtTextMetrics, slotFontsAreSubstitutedAndMeasured) {
    InstallFontSubstitutes();
    TFontSlot slot;
    slot.Name = "ARIAL"; // names in documents come upper-cased
    // After the substitutes are installed, the upper-cased document name resolves to an installed
    // family.
    EXPECT_EQ(QFontInfo(FontOfSlot(slot)).family(), "Liberation Sans");
    slot.Style = {true, true, true};
    const QFont bold = FontOfSlot(slot);
    EXPECT_TRUE(bold.bold() && bold.italic() && bold.underline());
    // A slot whose size is left unset gives an 11-point font.
    EXPECT_EQ(bold.pointSize(), 11);

    TQtTextMetrics m;
    TFontSlot small;
    TFontSlot big;
    big.Size = 22;
    const int w = m.TextWidth(small, "Collector area");
    EXPECT_GT(w, 50);
    // Doubling the slot size from the default to 22 should roughly double the width, within a
    // fifth of the smaller width.
    EXPECT_NEAR(m.TextWidth(big, "Collector area"), 2 * w, w / 5);
    // Height does not need text: an empty string at the big size still measures taller than glyphs
    // with ascenders and descenders at the small size.
    EXPECT_GT(m.TextHeight(big, ""), m.TextHeight(small, "ghT"));
    // GetWidth is expected to match TextWidth with two spaces appended to the text.
    EXPECT_EQ(GetWidth(m, small, "ab"), m.TextWidth(small, "ab  "));
}

TEST(FormPrint, printsLabelsValuesAndCaptionsInOrderWithoutHiddenGroups) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdfimages").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfimages) are not installed";
    InstallFontSubstitutes();
    TempDir dir;
    QImage bitmap(64, 48, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    bitmap.setPixel(3, 3, qRgb(255, 0, 0)); // one colour only may be written as a filled area
    ASSERT_TRUE(bitmap.save("panel.bmp", "BMP"));
    WriteBytes("months.dat", "3\r\nJanuary,1\r\nFebruary,2\r\nMarch,3\r\n");
    ReadDoc read({"*|*Plant settings",
                  "AREA=2.0",
                  "*|Collector area|m2|ft2|0|10.76|0|10.0|0",
                  "MONTH=2",
                  "*|<Month|months.dat|1|2|0",
                  "ASSIGN weather.dat 10",
                  "*|?Weather file|0",
                  "*|{OPT|Options",
                  "*|Auxiliary heater|AUX",
                  "*|}",
                  "*|#*|[AUX|Heater group",
                  "POW=1",
                  "*|Secret power|kW|kW|0|1|0|10|0",
                  "*|]",
                  "*|[TANK|Storage tank",
                  "VOL=3",
                  "*|Tank volume|l|gal|0|0.264|0|100.00|0",
                  "*|]",
                  "*|(MODE|Mode",
                  "*|Fast|TANK",
                  "*|Slow|TANK",
                  "*|)",
                  "*|<PICTURE>\"Flow chart\"",
                  "*|<PICTURE>panel.bmp"});
    // Message() is streamed only on failure, to show why the document did not read.
    ASSERT_EQ(read.Result.InputError, 0) << read.Message();
    TQtTextMetrics metrics;
    const TFormLayout layout = LayoutForm(read.Doc, read.Result.InitialChanges, metrics, TLayoutOptions{});

    const QString pdf = QString::fromStdString(dir.File("form.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error)) << error.toStdString();
    // The print position before the form is kept so that the page advance can be measured.
    const int start = job.PrintY;
    PrintForm(job, read.Doc, layout, 96);
    // More than ten line heights of advance means the form's rows were actually printed.
    EXPECT_GT(job.PrintY, start + 10 * job.PrintLineHeight);
    job.End();

    const QString text = pdftest::PdfTool("pdftotext", {"-layout", pdf, "-"});
    const QStringList expected = {
        "Plant settings", "Collector area", "2.0",         "m2",      "Month",
        "February",       "Weather file",   "weather.dat", "Options", "Auxiliary heater",
        "Storage tank",   "Tank volume",    "3.00",        "Mode",    "Fast",
        "Slow",           "Flow chart"};
    // Each search starts after the previous match, so the strings must appear in this order. A
    // string that is not found leaves the start unchanged, so later strings are still checked.
    qsizetype at = 0;
    for (const QString& s : expected) {
        const qsizetype found = text.indexOf(s, at);
        EXPECT_GE(found, at) << s.toStdString() << " not found in order in:\n" << text.toStdString();
        if (found >= 0)
            at = found + s.size();
    }
    // The Heater group's element and its caption must not be printed at all.
    EXPECT_FALSE(text.contains("Secret power")) << text.toStdString();
    EXPECT_FALSE(text.contains("Heater group"));
    // The bitmap picture is drawn from its file.
    EXPECT_TRUE(pdftest::PdfTool("pdfimages", {"-list", pdf}).contains(QRegularExpression("\\s64\\s+48\\s")))
        << pdftest::PdfTool("pdfimages", {"-list", pdf}).toStdString();
}
