/*
 * Drives one print job on the program's printer. Begin opens a painter, derives margins and line
 * height from the page, and prints the first header. PrintWindows asks each printable window to
 * draw at PrintY, and NewLine breaks pages as the lines advance. End closes the painter. The text
 * helpers do nothing outside a job, and the layout fields stay public so windows can read and
 * advance them.
 */
#include "printjob.h"

#include "documentwindow.h"
#include "printable.h"
#include "shellglobals.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <utility>

namespace bramoli {

TPrintJob::TPrintJob() = default;
TPrintJob::~TPrintJob() = default;

QPrinter& ThePrinter() {
    return AppState().Printer();
}

QString TPrintJob::DateTimeText() {
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

int TPrintJob::PageWidth() const {
    return printer_ ? printer_->width() : 0;
}
int TPrintJob::PageHeight() const {
    return printer_ ? printer_->height() : 0;
}

void TPrintJob::SetFont(const QString& family, int pointSize) {
    if (!painter_)
        return;
    QFont font(family);
    font.setPointSize(pointSize);
    painter_->setFont(font);
}

int TPrintJob::TextHeight(const QString& text) const {
    if (!painter_)
        return 0;
    const QFontMetrics metrics(painter_->font(), painter_->device());
    // The height is the font's line height, the same for any text.
    Q_UNUSED(text);
    return metrics.height();
}

int TPrintJob::TextWidth(const QString& text) const {
    if (!painter_)
        return 0;
    const QFontMetrics metrics(painter_->font(), painter_->device());
    return metrics.horizontalAdvance(text);
}

void TPrintJob::TextOut(int x, int y, const QString& text) {
    if (!painter_)
        return;
    const QFontMetrics metrics(painter_->font(), painter_->device());
    painter_->drawText(x, y + metrics.ascent(), text);
}

void TPrintJob::PrintHeader(const QString& left) {
    const int y = PrintUnit / 4;
    TextOut(PrintLeft, y, left);
    const QString date = DateTimeText();
    // Right-aligned: the text ends PrintLeft from the right edge of the page.
    TextOut(PageWidth() - PrintLeft - TextWidth(date), y, date);
}

bool TPrintJob::Begin(QPrinter& printer, QString& error) {
    // The whole sheet is the page; the job's own margins keep the text off its edges.
    printer.setFullPage(true);
    // Kept local until begin succeeds, so a failure leaves the job's state untouched.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            error = printer.outputFileName().isEmpty()
                        ? QStringLiteral("no output file was chosen")
                        : QStringLiteral("the file ") + printer.outputFileName() +
                              QStringLiteral(" cannot be written");
        else
            error =
                QStringLiteral("the printer ") + printer.printerName() + QStringLiteral(" cannot be started");
        return false;
    }
    printer_ = &printer;
    painter_ = std::move(painter);
    pageNumber_ = 1;
    Printing = true;

    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // For example, a portrait page 6600 pixels high gives PrintUnit 600 and PrintLeft 300.
    PrintUnit = (landscape ? PageWidth() : PageHeight()) / 11;
    PrintLeft = PrintUnit / 2;

    SetFont(QStringLiteral("Arial"), 9);
    painter_->setPen(Qt::black);
    painter_->setClipRect(0, 0, PageWidth(), PageHeight());
    PrintHeader(QStringLiteral("BRAMOLI Ver. ") + ProgramVersion);

    SetFont(QStringLiteral("Arial"), 10);
    const int h = TextHeight(QStringLiteral("h"));
    PrintLineHeight = h + 1;
    // The first line starts three text lines below the header. For example, with PrintUnit 600 and
    // h 50, PrintY = 150 + 150 + 3 = 303.
    PrintY = PrintUnit / 4 + 3 * h + 3;
    return true;
}

void TPrintJob::PrintWindows(const QList<TDocumentWindow*>& windows) {
    // Whatever follows a plot starts on a new page; the break waits for something to follow, so that
    // a plot printed last leaves no empty page behind.
    bool breakAfterPlot = false;
    for (TDocumentWindow* window : windows) {
        auto* printable = dynamic_cast<TPrintable*>(window);
        if (!printable)
            continue;
        // Reads and clears the flag in one step, so a page break is made only once something
        // follows a plot.
        if (std::exchange(breakAfterPlot, false))
            BreakPage();
        if (window->Kind() == kindPlot) {
            // A plot is never split: it starts on a new page when the rest of this one is too short.
            const int h = printable->PrintHeight(*this);
            // For example, with PageHeight 6600, PrintUnit 600, PrintY 4000 and h 2500, 6500 <
            // 6500 + ... is checked as 6000 < 6500, so the page breaks.
            if (PageHeight() - PrintUnit < PrintY + h)
                BreakPage();
            printable->PrintOn(*this);
            breakAfterPlot = true;
        } else {
            printable->PrintOn(*this);
            // Two blank lines separate a text window from whatever follows it.
            NewLine(2 * PrintLineHeight);
        }
    }
}

void TPrintJob::End() {
    if (!painter_)
        return;
    painter_->setClipping(false);
    painter_->end();
    painter_.reset();
    printer_ = nullptr;
    Printing = false;
}

bool TPrintJob::Run(QPrinter& printer, const QList<TDocumentWindow*>& windows, QString& error) {
    if (!Begin(printer, error))
        return false;
    PrintWindows(windows);
    End();
    return true;
}

void TPrintJob::NewLine(int d) {
    PrintY += d;
    // The limit is PageHeight - PrintUnit. Outside a job, NewLine only moves PrintY.
    if (!Printing || !painter_ || PrintY <= PageHeight() - PrintUnit)
        return;
    printer_->newPage();
    ++pageNumber_;
    // The window's font is saved and restored, so the header's font does not leak into its
    // following lines.
    const QFont previous = painter_->font();
    SetFont(QStringLiteral("Arial"), 10);
    PrintHeader(QStringLiteral("Page ") + QString::number(pageNumber_));
    PrintY = PrintUnit + d;
    painter_->setFont(previous);
}

void TPrintJob::BreakPage() {
    // Puts PrintY one pixel past the limit, so the following NewLine always breaks while printing.
    PrintY = PageHeight() - PrintUnit + 1;
    NewLine(PrintLineHeight);
}

} // namespace bramoli
