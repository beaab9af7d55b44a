// The print job: the shared page layout every document window prints on. One job prints the chosen windows
// one after another on pages with a header; each window draws its lines at PrintY and advances with NewLine,
// which breaks the page when the bottom margin is crossed. All positions are printer pixels.
#pragma once

#include <QList>
#include <QString>

#include <memory>

class QFont;
class QPainter;
class QPrinter;

namespace bramoli {

class TDocumentWindow;

class TPrintJob {
public:
    TPrintJob();
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    // The job state. It keeps its last values after a job; page breaks happen only while Printing.
    bool Printing = false;
    int PrintUnit = 0; ///< top and bottom margin; also the printer's pixels per inch for scaled drawings
    int PrintLeft = 0; ///< left margin, PrintUnit / 2
    int PrintLineHeight = 0; ///< height of "h" in 10-point Arial on the printer, plus 1
    int PrintY = 0;          ///< top of the next line

    /// Starts a job on the printer: margins and line height, the first page's header "BRAMOLI Ver. ..." with
    /// the date, and the first line position. False with a reason when the printer cannot start; the state
    /// is then left as it was.
    bool Begin(QPrinter& printer, QString& error);
    /// Prints the windows in order, each by its kind, with the spacing and page breaks between them.
    void PrintWindows(const QList<TDocumentWindow*>& windows);
    /// Ends the document; Printing becomes false.
    void End();
    /// Begin, PrintWindows and End.
    bool Run(QPrinter& printer, const QList<TDocumentWindow*>& windows, QString& error);

    /// Advances PrintY by d; while printing, crossing the bottom margin starts a new page with its header
    /// and the line continues at PrintUnit + d.
    void NewLine(int d);
    /// Forces the next line onto a new page.
    void BreakPage();

    /// The drawing canvas of the running job (null outside a job).
    QPainter* Canvas() const { return painter_.get(); }
    int PageWidth() const;
    int PageHeight() const;
    /// The number of the page being printed, from 1.
    int PageNumber() const { return pageNumber_; }

    /// Draws text with its top-left corner at (x, y) in the canvas font.
    void TextOut(int x, int y, const QString& text);
    int TextHeight(const QString& text) const;
    int TextWidth(const QString& text) const;
    /// Sets the canvas font by name and point size, plain.
    void SetFont(const QString& family, int pointSize);

    /// The current date and time as the headers show them (the locale's short format).
    static QString DateTimeText();

private:
    /// The header line at PrintUnit / 4: left text at PrintLeft, the date and time ending at the right
    /// margin.
    void PrintHeader(const QString& left);

    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    int pageNumber_ = 0;
};

/// The printer of the program (the application state's); Print Setup and the print dialog change it for the
/// following jobs.
QPrinter& ThePrinter();

} // namespace bramoli
