// Reading back what a test printed to PDF with the poppler tools (pdftotext, pdfinfo, pdfimages).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace pdftest {

/// Runs a poppler tool and returns its output (empty when it did not finish within 30 s).
inline QString PdfTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The text of a PDF, laid out as on its pages.
inline QString PdfText(const QString& pdf) {
    return PdfTool("pdftotext", {"-layout", pdf, "-"});
}

} // namespace pdftest
