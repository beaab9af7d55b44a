/*
 * Turns a drawn plot into a picture (an image, or the bytes of a PNG, SVG or PDF file) and maps
 * the export formats to file dialog entries and extensions. Every picture is sized by PictureSize
 * from the extent of an earlier drawing plus a margin on each side. Draw then paints it white and
 * shifts the painter so that the extent's top-left corner lands at the margin before TPlotPainter
 * draws. The format table alone gives the filter text, the extensions and the format of a filter
 * index, so its row order sets the dialog's numbering.
 */
#include "plotpicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>

namespace bramoli {

namespace {

/// White space around the drawn extent, in screen pixels.
constexpr int Margin = 10;
/// PNG pictures are made at twice the screen's pixels, so that they stay sharp when enlarged.
constexpr int PngPixelRatio = 2;
/// The largest side of a picture (before the PNG's doubling); a larger drawing is cut there.
constexpr int MaxSide = 4096;

// One row of the format table: the format, its dialog text and its extension with the dot.
struct TFormatRow {
    TPlotExportFormat Format;
    const char* Description;
    const char* Ext;
};

// PlotExportFormatFor maps filter index 1 to the first row, so the rows must stay in the enum's
// order.
constexpr std::array<TFormatRow, 4> Formats = {{
    {TPlotExportFormat::Png, "PNG picture", ".PNG"},
    {TPlotExportFormat::Svg, "SVG drawing", ".SVG"},
    {TPlotExportFormat::Pdf, "PDF document", ".PDF"},
    {TPlotExportFormat::Csv, "CSV data (plotted values)", ".CSV"},
}};

void Draw(QPainter& p, QSize size, const TPlotRecord& record, const TPlotCanvas& canvas,
          const TPlotExtent& extent) {
    // A new QImage's pixels are not set, so this fill is what makes the margin white.
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // With an extent whose Left is 40 and Top is 25, the drawing's point (40, 25) lands at (10,
    // 10).
    p.translate(Margin - extent.Left, Margin - extent.Top);
    TPlotPainter painter(p, record, canvas);
    painter.DisplayPlot();
}

} // namespace

QString PlotExportFilter() {
    QStringList entries;
    for (const TFormatRow& row : Formats)
        entries << QString::fromLatin1(row.Description) + QStringLiteral("|*") + QString::fromLatin1(row.Ext);
    return entries.join(QLatin1Char('|'));
}

QString PlotExportExtension(TPlotExportFormat format) {
    for (const TFormatRow& row : Formats)
        if (row.Format == format)
            return QString::fromLatin1(row.Ext);
    return QString();
}

std::optional<TPlotExportFormat> PlotExportFormatFor(const QString& fileName, int filterIndex) {
    // Upper-cased so that any letter case matches; row.Ext + 1 skips the table's dot.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    for (const TFormatRow& row : Formats)
        if (!suffix.isEmpty() && QString::fromLatin1(row.Ext + 1) == suffix)
            return row.Format;
    // The filter index counts from 1; an empty or unknown suffix falls through to it.
    if (filterIndex < 1 || filterIndex > static_cast<int>(Formats.size()))
        return std::nullopt;
    return Formats[static_cast<std::size_t>(filterIndex - 1)].Format;
}

namespace {

QSize PictureSize(const TPlotExtent& extent) {
    // The +1 counts both edge pixels: Left 0 and Right 500 give 500 + 20 + 1 = 521. An empty or
    // inverted extent still gives 1 pixel, and a huge one is cut at MaxSide.
    return QSize(std::clamp(extent.Right - extent.Left + 2 * Margin + 1, 1, MaxSide),
                 std::clamp(extent.Bottom - extent.Top + 2 * Margin + 1, 1, MaxSide));
}

} // namespace

QImage PlotPicture(const TPlotRecord& record, const TPlotCanvas& canvas, const TPlotExtent& extent,
                   int pixelRatio) {
    const QSize size = PictureSize(extent);
    // The device pixel ratio lets Draw work in screen pixels whatever the ratio, while the image
    // holds ratio times as many pixels.
    QImage image(size * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    QPainter p(&image);
    Draw(p, size, record, canvas, extent);
    return image;
}

QByteArray PlotPictureBytes(TPlotExportFormat format, const TPlotRecord& record, const TPlotCanvas& canvas,
                            const TPlotExtent& extent, const QString& title) {
    const int w = PictureSize(extent).width();
    const int h = PictureSize(extent).height();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case TPlotExportFormat::Png:
        if (!PlotPicture(record, canvas, extent, PngPixelRatio).save(&buffer, "PNG"))
            return QByteArray();
        break;
    case TPlotExportFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        svg.setTitle(title);
        QPainter p;
        if (!p.begin(&svg))
            return QByteArray();
        Draw(p, QSize(w, h), record, canvas, extent);
        p.end();
        break;
    }
    case TPlotExportFormat::Pdf: {
        // At 96 dots per inch one unit of the page is one screen pixel.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        // Page size in points, at 72 per inch: 521 pixels give 390.75 points.
        pdf.setPageSize(QPageSize(QSizeF(w * 72.0 / 96.0, h * 72.0 / 96.0), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("BRAMOLI"));
        QPainter p;
        if (!p.begin(&pdf))
            return QByteArray();
        Draw(p, QSize(w, h), record, canvas, extent);
        p.end();
        break;
    }
    case TPlotExportFormat::Csv:
        // Csv has no picture, so it gives empty bytes.
        return QByteArray();
    }
    return bytes;
}

} // namespace bramoli
