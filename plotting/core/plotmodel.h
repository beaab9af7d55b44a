// The plot model: one plot record (axes, formats, flags) with up to 50 plot lines, each owning its own X
// and Y values, and the window-side geometry the drawing needs. Plain C++.
//
// The record mirrors the stored plot record field by field (see plotfile.h for the bytes). Reserved bytes
// are kept as read so that a plot that is opened and saved again keeps them.
#pragma once

#include "lib1.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bramoli {

/// A plot holds at most this many lines.
inline constexpr int MaxPlotLines = 50;

/// Longest texts of the stored fields: axis titles, column names and units, the window caption.
inline constexpr std::size_t PlotTitleMax = 30;
inline constexpr std::size_t PlotColumnTextMax = 20;
inline constexpr std::size_t PlotCaptionMax = 255;

/// Line style indexes: 0 none, 1 solid, 2 thick, 3 dotted.
enum TPlotLineStyle : int32_t {
    PlotStyleNone = 0,
    PlotStyleSolid = 1,
    PlotStyleThick = 2,
    PlotStyleDotted = 3
};

/// One curve: where its values came from, how it is drawn, and the values themselves.
struct TPlotLine {
    int32_t SourceRowCount = 0;   ///< rows of the source file
    int32_t RowRangeEditable = 0; ///< nonzero: the modify dialog offers From/To Row
    int32_t Number = 0;           ///< the line's number k as given when it was made (kept when lines move)
    int32_t XColumn = 0;          ///< 0-based column index in the source file
    int32_t YColumn = 0;
    std::string XName; ///< column names and units, at most 20 characters each
    std::string YName; ///< also the legend text
    std::string XUnit;
    std::string YUnit;
    int32_t FromRow = 1; ///< 1-based rows of the source file the values were taken from
    int32_t ToRow = 0;
    int32_t Style = PlotStyleSolid; ///< TPlotLineStyle
    int32_t Symbol = 0;             ///< 0 none, 1..15 shapes; above 15 counts from 1 again
    int32_t Color = 0;              ///< palette index; outside 0..15 draws black
    bool Smoothing = false;         ///< kept, but curves are always drawn as straight segments

    /// The output file the values were read from, while the window that made the line is open: a plot
    /// follows it as it grows. Not stored in plot files.
    std::string SourceFile;

    /// The values of rows FromRow..ToRow; X and Y always have the same size (the point count).
    std::vector<double> X;
    std::vector<double> Y;

    /// Bytes of the stored line record that carry no meaning, kept as read.
    uint32_t XValuesRef = 0;
    uint32_t YValuesRef = 0;
    uint8_t Reserved137 = 0;
    std::array<uint8_t, 2> Reserved138{};
    std::array<uint8_t, 16> Reserved140{};

    std::size_t PointCount() const { return X.size(); }
};

/// The plot record: both axes and the lines, in drawing order.
struct TPlotRecord {
    std::string XTitle; ///< axis titles, at most 30 characters each
    std::string YTitle;
    Real XMin = 0;
    Real YMin = 0;
    Real XMax = 1;
    Real YMax = 1;
    bool XGrid = false;
    bool YGrid = false;
    int32_t XMinorTicks = 0; ///< minor ticks per major interval
    int32_t YMinorTicks = 0;
    int32_t XTicks = 5; ///< major intervals
    int32_t YTicks = 5;
    bool XLog = false;
    bool YLog = false;
    RealFormat XFormat{true, 1}; ///< tick label format: fixed or exponent, and the decimals (0..9)
    RealFormat YFormat{true, 1};
    bool Legend = false;

    std::vector<TPlotLine> Lines; ///< at most MaxPlotLines

    /// Bytes of the stored record that carry no meaning, kept as read.
    std::array<uint8_t, 256> Reserved4{};
    std::array<uint8_t, 6> Reserved322{};
    std::array<uint8_t, 2> Reserved370{};
    uint8_t Reserved391 = 0;
    uint8_t Reserved395 = 0;
    uint8_t Reserved399 = 0;
    std::array<uint8_t, 32> Reserved8200{};
};

/// The plot rectangle in window pixels; screen y grows downwards.
struct TPlotRect {
    int Left = 100;
    int Top = 20;
    int Right = 400;
    int Bottom = 225;
    bool operator==(const TPlotRect&) const = default;
};

/// The axis limits a plot is drawn with: the record's, or those of a zoomed view of it.
struct TPlotLimits {
    Real XMin = 0;
    Real XMax = 1;
    Real YMin = 0;
    Real YMax = 1;
    bool operator==(const TPlotLimits&) const = default;
};

/// The limits a record sets.
inline TPlotLimits LimitsOf(const TPlotRecord& r) {
    return TPlotLimits{r.XMin, r.XMax, r.YMin, r.YMax};
}

/// What a plot file holds: the window caption and the record with its lines and values.
struct TPlotDocument {
    std::string Caption; ///< at most 255 characters
    TPlotRecord Record;
};

} // namespace bramoli
