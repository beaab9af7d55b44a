/*
 * Turns a plot file into a PNG, SVG, PDF or CSV file for the plot verb. ExportPlotFile checks and
 * reads the plot, then settles the output name. It then either writes the plot's data as CSV, or
 * draws once to learn the picture's extent before rendering the chosen format and writing it
 * atomically.
 */
#include "batchplot.h"

#include "batchinput.h"
#include "plotexport.h"
#include "plotfile.h"
#include "plotpainter.h"
#include "qtconv.h"
#include "textio.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace bramoli {

std::optional<TPlotExportFormat> PlotExportOption(const std::string& option) {
    if (option == "--png")
        return TPlotExportFormat::Png;
    if (option == "--svg")
        return TPlotExportFormat::Svg;
    if (option == "--pdf")
        return TPlotExportFormat::Pdf;
    if (option == "--csv")
        return TPlotExportFormat::Csv;
    return std::nullopt;
}

bool ExportPlotFile(const std::string& plotFile, TPlotExportFormat format, const std::string& target,
                    std::string& written, std::string& error) {
    // The plot reader reads by position and allocates by what it finds, so any size may come.
    if (std::string problem = BatchInputProblem(plotFile, plotFile, "plot file", UINT64_MAX);
        !problem.empty()) {
        error = std::move(problem);
        return false;
    }
    TPlotDocument doc;
    const PlotFileStatus status = ReadPlotFile(plotFile, doc);
    if (!status.Ok()) {
        error =
            status.Error == PlotFileError::NoMemory ? plotFile + ": " + PlotNoMemoryMessage : status.Message;
        return false;
    }
    QString path = FromStd(target);
    if (QFileInfo(path).suffix().isEmpty())
        path += PlotExportExtension(format);
    written = ToStd(path);
    if (format == TPlotExportFormat::Csv)
        return WritePlotDataCsv(written, doc.Record, error);

    // The plot window's canvas as it opens a plot file; one drawing gives the extent the picture covers.
    const TPlotCanvas canvas;
    TPlotExtent extent;
    {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        TPlotPainter painter(p, doc.Record, canvas);
        painter.DisplayPlot();
        extent = painter.Extent();
    }
    const QByteArray bytes = PlotPictureBytes(format, doc.Record, canvas, extent, FromStd(doc.Caption));
    if (bytes.isEmpty()) {
        error = "The picture for " + written + " could not be made.";
        return false;
    }
    return WriteFileAtomically(written, bytes.toStdString(), error);
}

} // namespace bramoli
