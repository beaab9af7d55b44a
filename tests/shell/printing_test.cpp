// The print job and the print dialog, printing into PDF files that are read back with poppler's tools.
#include "documentwindow.h"
#include "editform.h"
#include "pdftools.h"
#include "printable.h"
#include "printdlg.h"
#include "printjob.h"
#include "printprogress.h"
#include "scriptedplatform.h"
#include "shellglobals.h"
#include "viewform.h"

#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

// Runs pdfinfo on the file and takes the number after "Pages:". It returns -1 when no such line
// appears, for example when no PDF was written, so a missing file fails a page-count check instead
// of matching some count.
int PageCount(const QString& pdf) {
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(pdftest::PdfTool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Setting both -f and -l to the same number extracts that one page. -layout keeps the columns, so
// tabs and indentation come out as spaces. "-" sends the text to standard output, which PdfTool
// returns.
QString PageText(const QString& pdf, int page) {
    return pdftest::PdfTool("pdftotext",
                            {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

/// A document window of the plot kind, the only kind kept on one page: it records where it was printed.
class RecordingPlot : public TDocumentWindow, public TPrintable {
public:
    // The fraction is the share of the page height the plot claims. The title gives the print
    // dialog a caption to list.
    explicit RecordingPlot(double pageFraction) : TDocumentWindow(kindPlot), fraction(pageFraction) {
        setWindowTitle("Plot 1: RUN.PLT");
    }
    // The height is the page height times the fraction, truncated toward zero. For example, 0.6 of
    // a 7016-pixel page gives 4209, more than the room left from mid-page in the test that pushes
    // the plot to a new page.
    int PrintHeight(const TPrintJob& job) const override {
        return static_cast<int>(job.PageHeight() * fraction);
    }
    // Records what is true at the moment the job reaches this window: the visible progress
    // window's title and label, whether the wait cursor is set, and the page and PrintY where
    // printing starts. It then draws a rectangle of its own height and calls NewLine with that
    // height, so the job's position moves past it.
    void PrintOn(TPrintJob& job) override {
        // What the user sees while the job runs.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TPrintProgress*>(w); progress && progress->isVisible())
                ProgressShown = progress->windowTitle() + "|" + progress->ProgressL->text();
        // overrideCursor() is null when no cursor is overridden, so it is tested before its shape
        // is read.
        WaitCursor =
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        Page = job.PageNumber();
        Y = job.PrintY;
        job.Canvas()->drawRect(job.PrintLeft, job.PrintY, 100, PrintHeight(job));
        job.NewLine(PrintHeight(job));
    }
    double fraction;
    int Page = 0;
    int Y = 0;
    QString ProgressShown;
    bool WaitCursor = false;
};

// Every test prints into out.pdf in its own temporary directory. SetUp points the application-wide
// printer from ThePrinter at that file as A4 portrait PDF, so a PDF stands in for the physical
// printer.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("out.pdf");
        QPrinter& printer = ThePrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    // Clears the shared job's Printing flag, so a test that stops inside a job does not leave the
    // application-wide job marked as printing for the next test.
    void TearDown() override { AppState().PrintJob.Printing = false; }

    /// An editor window holding n lines "Line 001" and so on.
    static std::unique_ptr<TEditForm> TextWindow(int n, const QString& prefix = "Line ") {
        auto form = std::make_unique<TEditForm>();
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << prefix + QString::number(i).rightJustified(3, '0');
        form->Editor->setPlainText(lines.join('\n'));
        return form;
    }

    QTemporaryDir dir;
    QString pdf;
};

// PrintUnit is given a value so that a bottom margin exists. With no job running, NewLine just
// adds the height (5000 + 40 = 5040) and starts no page, even though no page height is known.
TEST_F(PrintingTest, newLineOutsideAJobOnlyMovesTheLine) {
    AppState().PrintJob.Printing = false;
    AppState().PrintJob.PrintUnit = 100;
    AppState().PrintJob.PrintY = 5000;
    const int page = AppState().PrintJob.PageNumber();
    AppState().PrintJob.NewLine(40);
    EXPECT_EQ(AppState().PrintJob.PrintY, 5040);
    EXPECT_EQ(AppState().PrintJob.PageNumber(), page);
}

// A4 at 600 dpi is 297 mm ≈ 11.69 in × 600 ≈ 7016 pixels high. PrintUnit is that longer side
// divided by 11 (7016 / 11 = 637), and PrintLeft is half a unit (318). The first line sits a
// quarter unit (159) plus three header lines of h + 1 below the top. End alone yields one page
// holding just the header.
TEST_F(PrintingTest, marginsAndFirstLineOfA4At600Dpi) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error)) << error.toStdString();
    EXPECT_TRUE(job.Printing);
    EXPECT_NEAR(job.PageHeight(), 7016, 1);
    EXPECT_EQ(job.PrintUnit, 637);
    EXPECT_EQ(job.PrintLeft, 318);
    const int h = job.TextHeight("h"); // the canvas font is 10-point Arial after the header
    EXPECT_GT(h, 0);
    EXPECT_EQ(job.PrintLineHeight, h + 1);
    EXPECT_EQ(job.PrintY, 637 / 4 + 3 * h + 3);
    job.End();
    EXPECT_FALSE(job.Printing);
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(PageText(pdf, 1).contains("BRAMOLI Ver. 4.075"));
}

// In landscape the width is the longer side, and PrintUnit is still taken from the longer side.
// This matches the portrait case, where the height gave 637.
TEST_F(PrintingTest, landscapeMarginsComeFromThePageWidth) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error));
    EXPECT_GT(job.PageWidth(), job.PageHeight());
    EXPECT_EQ(job.PrintUnit, job.PageWidth() / 11);
    job.End();
}

// The bottom limit is the page height minus one PrintUnit. Landing exactly on it keeps the page.
// Going past it starts a new page whose first line ends at PrintUnit + 7. A PrintY already beyond
// the limit breaks even with NewLine(0).
TEST_F(PrintingTest, crossingTheBottomMarginStartsAPageWithItsHeader) {
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(ThePrinter(), error));
    const int bottom = job.PageHeight() - job.PrintUnit;
    job.PrintY = bottom - 10;
    job.NewLine(10); // on the margin: still this page
    EXPECT_EQ(job.PageNumber(), 1);
    EXPECT_EQ(job.PrintY, bottom);
    job.SetFont("Courier New", 12);
    job.NewLine(7);
    EXPECT_EQ(job.PageNumber(), 2);
    EXPECT_EQ(job.PrintY, job.PrintUnit + 7);
    // The header's font does not stay.
    EXPECT_EQ(job.Canvas()->font().family(), "Courier New");
    EXPECT_EQ(job.Canvas()->font().pointSize(), 12);
    job.PrintY = bottom + 1;
    job.NewLine(0);
    EXPECT_EQ(job.PageNumber(), 3);
    job.End();
    ASSERT_EQ(PageCount(pdf), 3);
    // Only the pages after the first carry a "Page n" header.
    EXPECT_FALSE(PageText(pdf, 1).contains("Page "));
    EXPECT_TRUE(PageText(pdf, 2).contains("Page 2"));
    EXPECT_TRUE(PageText(pdf, 3).contains("Page 3"));
}

// The scripted platform answers the printer dialog, so no real dialog opens. Only the current
// window is offered, so it starts in the print list and the source list is empty. Include is
// disabled because nothing is left to include.
TEST_F(PrintingTest, aTwoPageTextPrintsThroughTheDialogWithItsHeaders) {
    ScopedScriptedPlatform platform;
    auto text = TextWindow(100);
    TPrintDlg dialog;
    dialog.SetWindows({text.get()}, text.get());
    dialog.FormActivate();
    EXPECT_EQ(dialog.SrcList->count(), 0);
    ASSERT_EQ(dialog.DstList->count(), 1);
    EXPECT_FALSE(dialog.IncludeBtn->isEnabled());
    ASSERT_TRUE(dialog.OKBtn->isEnabled());
    // "true" stands for the user confirming the printer dialog. The one logged "print" entry shows
    // the dialog was asked for exactly once.
    platform.Answer("print", true);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(platform.Of("print").size(), 1);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(AppState().PrintJob.Printing);

    // 100 lines do not fit on one A4 page in the canvas font, which gives two pages. Each page
    // header carries the date in the locale's short format.
    ASSERT_EQ(PageCount(pdf), 2);
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString first = PageText(pdf, 1);
    const QString second = PageText(pdf, 2);
    EXPECT_TRUE(first.contains("BRAMOLI Ver. 4.075"));
    EXPECT_TRUE(first.contains(date)) << first.toStdString();
    EXPECT_TRUE(first.contains("Line 001"));
    EXPECT_FALSE(first.contains("Line 100"));
    EXPECT_TRUE(second.contains("Page 2"));
    EXPECT_TRUE(second.contains(date));
    EXPECT_TRUE(second.contains("Line 100"));
    EXPECT_FALSE(second.contains("Line 001"));
    // No line is lost or printed twice at the page break.
    for (int i = 1; i <= 100; ++i) {
        const QString line = "Line " + QString::number(i).rightJustified(3, '0');
        EXPECT_EQ(first.count(line) + second.count(line), 1) << line.toStdString();
    }
}

// The same 100 lines are written to a file with CRLF endings and a final CRLF. This checks that
// the view window reads its file into exactly the lines the editor holds, with no extra empty line
// at the end.
TEST_F(PrintingTest, aViewWindowPrintsEveryLineOfItsFileWhereTheEditorPrintsThem) {
    // The same 100 lines, with a tab, in an editor and from a file in a view window: the same pages.
    auto text = TextWindow(100, "Line\t");
    QFile file(dir.filePath("RUN.LST"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text->Editor->toPlainText().toUtf8().replace('\n', "\r\n") + "\r\n");
    file.close();
    TViewForm view;
    ScopedScriptedPlatform platform;
    ASSERT_TRUE(view.Open(file.fileName()));
    // pages[0] holds the editor's run and pages[1] the view window's. Each entry is one page's
    // "Line" rows joined by "|".
    QStringList pages[2];
    for (int which = 0; which < 2; ++which) {
        QString error;
        // Both runs write the same out.pdf, the second overwriting the first, so each page must be
        // read before the next run.
        ASSERT_TRUE(AppState().PrintJob.Run(
            ThePrinter(), {which == 0 ? static_cast<TDocumentWindow*>(text.get()) : &view}, error))
            << error.toStdString();
        ASSERT_EQ(PageCount(pdf), 2);
        for (int page = 1; page <= 2; ++page) {
            QStringList lines;
            // Only rows that begin with "Line" are kept, and they are trimmed, so headers and
            // layout padding cannot make the two runs differ.
            for (const QString& line : PageText(pdf, page).split('\n'))
                if (line.trimmed().startsWith("Line"))
                    lines << line.trimmed();
            pages[which] << lines.join('|');
        }
    }
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_TRUE(pages[1][0].startsWith("Line") && pages[1][0].section('|', 0, 0).endsWith("001"));
    EXPECT_TRUE(pages[1][1].endsWith("100"));
}

// The plot records the progress window and cursor from inside PrintOn. After OK returns, both must
// be gone: no override cursor, and no visible progress window.
TEST_F(PrintingTest, theProgressWindowAndTheWaitCursorShowWhileTheJobRuns) {
    ScopedScriptedPlatform platform;
    // 0.3 of a page fits below the header, so the job stays on one page.
    RecordingPlot plot(0.3);
    auto text = TextWindow(2);
    TPrintDlg dialog;
    dialog.SetWindows({text.get(), &plot}, &plot);
    dialog.FormActivate();
    platform.Answer("print", true);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(plot.ProgressShown, "Please wait|Printing in progress... ");
    EXPECT_TRUE(plot.WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TPrintProgress*>(w) && w->isVisible());
    // Only the window in "Print:" was printed: one page.
    EXPECT_EQ(PageCount(pdf), 1); // and no empty page after the plot
    EXPECT_FALSE(PageText(pdf, 1).contains("Line 001"));
}

// The scripted answer "false" is a cancelled printer dialog. No job starts, so no PDF file is
// created and the print dialog is not accepted.
TEST_F(PrintingTest, cancellingThePrinterDialogPrintsNothing) {
    ScopedScriptedPlatform platform;
    auto text = TextWindow(3);
    TPrintDlg dialog;
    dialog.SetWindows({text.get()}, text.get());
    dialog.FormActivate();
    platform.Answer("print", false);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// An output path in a directory that does not exist makes the job fail to start. The failure is
// shown as one "Printing failed: " message. PrintY keeps the 1234 set beforehand, showing the
// failed start did not reset the job.
TEST_F(PrintingTest, aPrinterThatCannotStartIsReportedAndTheJobStateIsKept) {
    ScopedScriptedPlatform platform;
    ThePrinter().setOutputFileName(dir.filePath("no/such/dir/out.pdf"));
    auto text = TextWindow(3);
    TPrintDlg dialog;
    dialog.SetWindows({text.get()}, text.get());
    dialog.FormActivate();
    AppState().PrintJob.PrintY = 1234;
    platform.Answer("print", true);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].startsWith("Printing failed: "))
        << platform.Messages()[0].toStdString();
    EXPECT_FALSE(AppState().PrintJob.Printing);
    EXPECT_EQ(AppState().PrintJob.PrintY, 1234);
}

// The table-kind window is not printable and takes no room. After three lines of text and the
// two-line gap, PrintY is exactly five line heights lower. From mid-page a plot of 0.6 cannot fit,
// so it starts page 2 one line below the top margin. The text after it begins page 3.
TEST_F(PrintingTest, windowsFollowEachOtherAndAPlotKeepsToAPageOfItsOwn) {
    auto before = TextWindow(3, "Before ");
    RecordingPlot plot(0.6);
    auto after = TextWindow(2, "After ");
    TDocumentWindow notPrintable(kindTable);

    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(ThePrinter(), error));
    const int firstY = job.PrintY;
    // Text of 3 lines, then the gap of two lines: the plot would still start on page 1 if it fitted.
    job.PrintWindows({before.get(), &notPrintable});
    EXPECT_EQ(job.PrintY, firstY + 5 * job.PrintLineHeight);
    job.PrintY = job.PageHeight() / 2; // not room enough for 0.6 of a page
    job.PrintWindows({&plot, after.get()});
    job.End();
    EXPECT_EQ(plot.Page, 2);
    EXPECT_EQ(plot.Y, job.PrintUnit + job.PrintLineHeight);
    ASSERT_EQ(PageCount(pdf), 3);
    EXPECT_TRUE(PageText(pdf, 1).contains("Before 003"));
    EXPECT_TRUE(PageText(pdf, 3).contains("After 001"));
    EXPECT_TRUE(PageText(pdf, 3).contains("Page 3"));
}

// A "Plot n: file" caption keeps the part before the colon. A path keeps its last separator and
// name, with either / or \. A dot in a directory name is not a separator. A caption with neither a
// colon nor a separator is kept whole.
TEST(PrintDlgItems, itemTextsOfWindowCaptions) {
    const struct {
        const char* Caption;
        const char* Text;
    } cases[] = {
        {"Plot 3: RUN.PLT", "Plot 3"},
        {"/home/user/run/PLANT.DCK", "/PLANT.DCK"},
        {"C:\\RUN\\PLANT.DCK", "\\PLANT.DCK"},
        {"NoName1.DCK", "NoName1.DCK"},
        {"Plot 4", "Plot 4"},
        {"/data/x.dir/RUN.O01", "/RUN.O01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPrintDlg::ItemText(c.Caption), QString(c.Text)) << c.Caption;
}

/// Drags something over the list and drops it there, as the event loop delivers a drag from the other list.
void DropOn(QListWidget* list) {
    // Both events go straight to the viewport, where a list widget takes drag events, without a
    // real drag. Each must be accepted for the list to act on the drop.
    QMimeData mime;
    mime.setText("item");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
}

// Five output-view windows in a directory "/d". The last, CURRENT, is passed as the current
// window, so it starts in the print list and the other four start in the source list.
class PrintDlgListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* captions[] = {"/d/beta.DCK", "/d/RUN.LST", "/d/alpha.log", "/d/Delta.O01",
                                  "/d/CURRENT.DCK"};
        for (const char* c : captions) {
            windows.push_back(std::make_unique<TDocumentWindow>(kindOutputView));
            windows.back()->setWindowTitle(c);
        }
        QList<TDocumentWindow*> all;
        for (auto& w : windows)
            all << w.get();
        dialog.SetWindows(all, windows.back().get());
        dialog.FormActivate();
    }

    static QStringList Texts(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static QList<int> Selected(const QListWidget* list) {
        QList<int> out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                out << i;
        return out;
    }

    std::vector<std::unique_ptr<TDocumentWindow>> windows;
    TPrintDlg dialog;
};

// The source list is sorted ignoring letter case: alpha, beta, Delta, RUN. WindowsToPrint follows
// the print list.
TEST_F(PrintDlgListsTest, opensWithTheCurrentWindowToPrintAndTheOthersSorted) {
    EXPECT_EQ(dialog.windowTitle(), "Select Windows to Print");
    EXPECT_EQ(Texts(dialog.SrcList), (QStringList{"/alpha.log", "/beta.DCK", "/Delta.O01", "/RUN.LST"}));
    EXPECT_EQ(Texts(dialog.DstList), QStringList{"/CURRENT.DCK"});
    EXPECT_EQ(dialog.WindowsToPrint(), QList<TDocumentWindow*>{windows.back().get()});
    for (QPushButton* b :
         {dialog.OKBtn, dialog.IncludeBtn, dialog.IncAllBtn, dialog.ExcludeBtn, dialog.ExAllBtn})
        EXPECT_TRUE(b->isEnabled());
}

// Include takes the selected items from the bottom up, so Delta lands before beta. Afterwards the
// source list selects index 1, now held by RUN, so a second click includes RUN.
TEST_F(PrintDlgListsTest, includeMovesTheSelectedItemsBottomFirstAndSelectsTheNextOne) {
    dialog.SrcList->item(1)->setSelected(true); // beta
    dialog.SrcList->item(2)->setSelected(true); // Delta
    QTest::mouseClick(dialog.IncludeBtn, Qt::LeftButton);
    EXPECT_EQ(Texts(dialog.DstList), (QStringList{"/CURRENT.DCK", "/Delta.O01", "/beta.DCK"}));
    EXPECT_EQ(Texts(dialog.SrcList), (QStringList{"/alpha.log", "/RUN.LST"}));
    EXPECT_EQ(Selected(dialog.SrcList), QList<int>{1}); // the item that took beta's place
    EXPECT_EQ(dialog.WindowsToPrint().size(), 3);
    EXPECT_EQ(dialog.WindowsToPrint()[1]->windowTitle(), "/d/Delta.O01");

    // The selected item is the last: the selection goes to the new last one.
    QTest::mouseClick(dialog.IncludeBtn, Qt::LeftButton);
    // Alpha is left alone and becomes the selection at index 0.
    EXPECT_EQ(Texts(dialog.SrcList), QStringList{"/alpha.log"});
    EXPECT_EQ(Selected(dialog.SrcList), QList<int>{0});

    // Excluded items go back into their sorted places.
    dialog.DstList->clearSelection();
    // CURRENT goes back after alpha in sorted order, and the print list's selection moves to its
    // new first item.
    dialog.DstList->item(0)->setSelected(true);
    QTest::mouseClick(dialog.ExcludeBtn, Qt::LeftButton);
    EXPECT_EQ(Texts(dialog.SrcList), (QStringList{"/alpha.log", "/CURRENT.DCK"}));
    EXPECT_EQ(Selected(dialog.DstList), QList<int>{0});
}

// With nothing selected, Include moves nothing: the print list still holds only CURRENT. It
// selects the first source item instead.
TEST_F(PrintDlgListsTest, includeWithNothingSelectedSelectsTheFirstItem) {
    QTest::mouseClick(dialog.IncludeBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.DstList->count(), 1);
    EXPECT_EQ(Selected(dialog.SrcList), QList<int>{0});
}

// IncAll appends the source items in their sorted order after CURRENT. ExAll empties the print
// list, which disables OK and both exclude buttons.
TEST_F(PrintDlgListsTest, allButtonsMoveEverythingAndSetTheButtons) {
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SrcList->count(), 0);
    EXPECT_EQ(Texts(dialog.DstList),
              (QStringList{"/CURRENT.DCK", "/alpha.log", "/beta.DCK", "/Delta.O01", "/RUN.LST"}));
    EXPECT_FALSE(dialog.IncludeBtn->isEnabled());
    EXPECT_FALSE(dialog.IncAllBtn->isEnabled());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());

    QTest::mouseClick(dialog.ExAllBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.DstList->count(), 0);
    EXPECT_EQ(dialog.SrcList->count(), 5);
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_FALSE(dialog.ExcludeBtn->isEnabled());
    EXPECT_FALSE(dialog.ExAllBtn->isEnabled());
    EXPECT_TRUE(dialog.IncludeBtn->isEnabled());
    EXPECT_TRUE(dialog.WindowsToPrint().isEmpty());
}

// A drop moves the other list's selected items onto this list. RUN goes after CURRENT, and
// dropping CURRENT back leaves only RUN to print.
TEST_F(PrintDlgListsTest, droppingOnAListMovesTheOtherListsSelection) {
    dialog.SrcList->item(3)->setSelected(true); // RUN
    DropOn(dialog.DstList);
    EXPECT_EQ(Texts(dialog.DstList), (QStringList{"/CURRENT.DCK", "/RUN.LST"}));
    EXPECT_EQ(dialog.SrcList->count(), 3);

    dialog.DstList->item(0)->setSelected(true);
    DropOn(dialog.SrcList);
    EXPECT_EQ(Texts(dialog.DstList), QStringList{"/RUN.LST"});
    EXPECT_EQ(dialog.SrcList->count(), 4);
}

// Showing the dialog rebuilds both lists from the windows and the current window. This undoes the
// earlier ExAll and picks up the renamed caption.
TEST_F(PrintDlgListsTest, showingTheDialogRefillsTheLists) {
    QTest::mouseClick(dialog.ExAllBtn, Qt::LeftButton);
    windows[0]->setWindowTitle("/d/renamed.DCK");
    dialog.show();
    EXPECT_EQ(Texts(dialog.DstList), QStringList{"/CURRENT.DCK"});
    EXPECT_TRUE(dialog.SrcList->findItems("/renamed.DCK", Qt::MatchExactly).size() == 1);
    dialog.hide();
}

// PrintSetup goes through the platform, which logs it once as "printsetup".
TEST(PrintSetup, showsThePlatformsPrinterSetupDialog) {
    ScopedScriptedPlatform platform;
    PrintSetup();
    EXPECT_EQ(platform.Of("printsetup").size(), 1);
}

} // namespace
