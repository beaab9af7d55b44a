// The picture of a plot as a file of another program's format (PNG, SVG, PDF) and the choice of the
// export format from a file dialog's answer. The data export (CSV) is plotexport.h.
#pragma once

#include "plotpainter.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace bramoli {

/// The export formats, numbered as the entries of PlotExportFilter().
enum class TPlotExportFormat { Png = 1, Svg = 2, Pdf = 3, Csv = 4 };

/// The file dialog filter of the export formats, one entry per format in the order of the enum.
QString PlotExportFilter();
/// The extension of a format, with its dot (".PNG").
QString PlotExportExtension(TPlotExportFormat format);
/// The format a chosen file is written in: its extension when that names a format (any letter case),
/// else the dialog's filter entry; none for a filter index outside the list.
std::optional<TPlotExportFormat> PlotExportFormatFor(const QString& fileName, int filterIndex);

/// The picture of the plot inside the drawn extent with a small white margin, at pixelRatio times the
/// screen's pixels (Copy puts it on the clipboard).
QImage PlotPicture(const TPlotRecord& record, const TPlotCanvas& canvas, const TPlotExtent& extent,
                   int pixelRatio);

/// The picture of the plot: what the screen shows inside the drawn extent (with a small white margin),
/// as the bytes of a PNG, SVG or PDF file. Empty for Csv or when the picture cannot be made.
QByteArray PlotPictureBytes(TPlotExportFormat format, const TPlotRecord& record, const TPlotCanvas& canvas,
                            const TPlotExtent& extent, const QString& title);

} // namespace bramoli
