/*
 * Builds plots across a table's runs. ResultPlot gathers one point per run into a single line of
 * variable value against result. OverlayColumnPlot reads one output file per run and adds one line
 * for each run that passes its checks. Both make lines through NewLine and then let ScaleAxes
 * derive limits, ticks and digits from all points, so titles and captions are set only after the
 * lines exist. RunFileColumns offers column names from the first readable run file, falling back
 * to the deck's own output, and every text is cut to the plot model's maximum lengths.
 */
#include "resultplot.h"

#include "paths.h"
#include "scale.h"

#include <algorithm>
#include <filesystem>

namespace bramoli {

namespace {

// substr from position 0 never throws, and an n past the end keeps the whole string.
std::string Cut(const std::string& s, std::size_t n) {
    return s.substr(0, n);
}

/// Axis limits, ticks and digits as the plot setup proposes them for new plots.
void ScaleAxes(TPlotRecord& r) {
    // The bounds start at plus and minus 1e60, so the first point replaces each one; with no
    // points at all they stay inverted and are passed to ScaleMinMax as they are.
    Real xMin = 1e60L, xMax = -1e60L, yMin = 1e60L, yMax = -1e60L;
    for (const TPlotLine& line : r.Lines) {
        for (double x : line.X) {
            xMin = std::min<Real>(xMin, x);
            xMax = std::max<Real>(xMax, x);
        }
        for (double y : line.Y) {
            yMin = std::min<Real>(yMin, y);
            yMax = std::max<Real>(yMax, y);
        }
    }
    const TAxisScale x = ScaleMinMax(xMin, xMax), y = ScaleMinMax(yMin, yMax);
    r.XMin = x.Minimum;
    r.XMax = x.Maximum;
    r.XTicks = x.Ticks;
    // Digits are clamped before the narrowing cast: a proposed 12 becomes 9, a proposed -1 becomes
    // 0.
    r.XFormat = {true, static_cast<int16_t>(std::clamp(x.Digits, 0, 9))};
    r.YMin = y.Minimum;
    r.YMax = y.Maximum;
    r.YTicks = y.Ticks;
    r.YFormat = {true, static_cast<int16_t>(std::clamp(y.Digits, 0, 9))};
    // Grids, minor ticks and log axes are reset on every call, so a record scaled earlier keeps
    // none of its old settings.
    r.XGrid = r.YGrid = false;
    r.XMinorTicks = r.YMinorTicks = 1;
    r.XLog = r.YLog = false;
}

// x.size() is read for the row count and range before x is moved away below; moving first would
// give 0 rows. Columns 0 and 1 describe the points as a two-column source, and file-based callers
// overwrite them.
TPlotLine NewLine(int number, std::vector<double> x, std::vector<double> y) {
    TPlotLine line;
    line.Number = number;
    line.SourceRowCount = static_cast<int32_t>(x.size());
    line.FromRow = 1;
    line.ToRow = static_cast<int32_t>(x.size());
    line.XColumn = 0;
    line.YColumn = 1;
    line.Style = PlotStyleSolid;
    line.X = std::move(x);
    line.Y = std::move(y);
    return line;
}

} // namespace

TPlotDocument ResultPlot(const TTable& table, const std::vector<TResultQuantity>& quantities,
                         const TCollectedResults& results, int quantity, int variable) {
    TPlotDocument doc;
    // An out-of-range quantity or variable returns a document with no lines at all.
    if (quantity < 0 || static_cast<std::size_t>(quantity) >= quantities.size() || variable < 0 ||
        static_cast<std::size_t>(variable) >= table.Variables.size())
        return doc;
    const TTableVariable& v = table.Variables[static_cast<std::size_t>(variable)];
    const std::string caption = quantities[static_cast<std::size_t>(quantity)].Caption;
    std::vector<double> x, y;
    for (int run = 1; run <= table.RunCount; ++run) {
        const TResultCell* cell = results.Cell(run, static_cast<std::size_t>(quantity));
        // Variable values are indexed by run number itself, so Values[0] belongs to no run; a run
        // beyond the end of Values is skipped.
        const auto r = static_cast<std::size_t>(run);
        if (!cell || !cell->Value || r >= v.Values.size())
            continue;
        const Real value = v.Values[r];
        // Cells at or beyond plus or minus TableUndefinedFrom are undefined; the negated test also
        // drops NaN.
        if (!(value < TableUndefinedFrom && value > -TableUndefinedFrom))
            continue;
        x.push_back(static_cast<double>(value));
        y.push_back(*cell->Value);
    }
    // The line is added even when no run qualified, so the document then holds one line with zero
    // points.
    TPlotLine line = NewLine(1, std::move(x), std::move(y));
    line.XName = Cut(TrimmedBoth(v.Name), PlotColumnTextMax);
    line.YName = Cut(caption, PlotColumnTextMax);
    line.Symbol = 1;
    line.Color = 1;
    doc.Record.Lines.push_back(std::move(line));
    ScaleAxes(doc.Record);
    doc.Record.XTitle = Cut(TrimmedBoth(v.Name), PlotTitleMax);
    doc.Record.YTitle = Cut(caption, PlotTitleMax);
    doc.Caption = Cut(caption + " against " + TrimmedBoth(v.Name), PlotCaptionMax);
    return doc;
}

TOverlayPlot OverlayColumnPlot(const TTable& table, const std::string& file, const std::string& column,
                               const std::string& xColumn, const std::string& runDirectory,
                               const TTableRunRecord* record) {
    TOverlayPlot out;
    TPlotRecord& r = out.Plot.Record;
    TColumnTable read;
    for (int run = 1; run <= table.RunCount; ++run) {
        const std::string path = RunOutputPath(file, table.DeckName.Text, run, runDirectory);
        std::string reason;
        const std::string prefix = "run " + std::to_string(run) + ": ";
        // When RunsShareFile reports one file for all runs, every run is skipped with that reason,
        // because no line could be tied to a single run.
        if (RunsShareFile(file, table.DeckName.Text, table.RunCount, runDirectory)) {
            out.Skipped.push_back(prefix + "every run writes " + FileNamePart(path));
            continue;
        }
        if (record) {
            if (const std::string why = RecordedRunMismatch(table, *record, run); !why.empty()) {
                out.Skipped.push_back(prefix + why);
                continue;
            }
            std::error_code ec;
            const auto written = std::filesystem::last_write_time(ResolveCase(path), ec);
            // Find cannot return null here, since RecordedRunMismatch returned empty only for a
            // recorded run. The file's raw clock count is compared with the recorded Start, so
            // both must use the same units; a file whose time cannot be read is not skipped.
            if (!ec && written.time_since_epoch().count() < record->Find(run)->Start) {
                out.Skipped.push_back(prefix + FileNamePart(path) + " was written before the run started");
                continue;
            }
        }
        if (!ReadResultFile(path, read, reason)) {
            out.Skipped.push_back(prefix + reason);
            continue;
        }
        const int y = ResultColumnIndex(read, column);
        // An empty xColumn plots against the file's first column.
        const int x = xColumn.empty() ? 0 : ResultColumnIndex(read, xColumn);
        if (y < 0 || x < 0) {
            out.Skipped.push_back(prefix + "no column " + (y < 0 ? column : xColumn) + " in " +
                                  FileNamePart(path));
            continue;
        }
        // k counts drawn lines only, so skipped runs leave no gaps; colors cycle through 0 to 15,
        // so the 17th line reuses color 0.
        const auto k = static_cast<int>(r.Lines.size()) + 1;
        TPlotLine line =
            NewLine(k, read.Values[static_cast<std::size_t>(x)], read.Values[static_cast<std::size_t>(y)]);
        line.XColumn = x;
        line.YColumn = y;
        line.XName = read.Names[static_cast<std::size_t>(x)];
        line.XUnit = read.Units[static_cast<std::size_t>(x)];
        line.YUnit = read.Units[static_cast<std::size_t>(y)];
        // The legend shows the line's Y name.
        line.YName = Cut("run " + std::to_string(run), PlotColumnTextMax);
        line.Color = (k - 1) % 16;
        r.Lines.push_back(std::move(line));
    }
    if (r.Lines.empty())
        return out;
    ScaleAxes(r);
    const TPlotLine& first = r.Lines.front();
    // Axis titles take their units from the first drawn line; other lines' units are not compared.
    r.XTitle = Cut(TrimmedBoth(first.XName + ' ' + first.XUnit), PlotTitleMax);
    r.YTitle = Cut(TrimmedBoth(UpperCase(column) + ' ' + first.YUnit), PlotTitleMax);
    r.Legend = true;
    out.Plot.Caption = Cut(UpperCase(column) + " of every run: " + FileNamePart(file), PlotCaptionMax);
    return out;
}

// The first run whose file reads wins; read failures are ignored and only the final empty result
// shows that none could be read.
std::vector<std::string> RunFileColumns(const TTable& table, const std::string& file,
                                        const std::string& runDirectory) {
    TColumnTable read;
    std::string reason;
    for (int run = 1; run <= table.RunCount; ++run)
        if (ReadResultFile(RunOutputPath(file, table.DeckName.Text, run, runDirectory), read, reason))
            return read.Names;
    if (ReadResultFile(DeckOutputPath(file, table.DeckName.Text), read, reason))
        return read.Names;
    return {};
}

} // namespace bramoli
