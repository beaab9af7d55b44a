/*
 * Turns a plot record into comma-separated text and writes it to a file. PlotDataCsv makes one
 * pass over the lines for the title row, and a second pass for the value rows. It uses
 * AppendCsvField for titles and AppendCsvNumber for values. WritePlotDataCsv only builds the whole
 * text and hands it to WriteFileAtomically.
 */
#include "plotexport.h"

#include "textio.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace bramoli {

namespace {

std::string ColumnTitle(const std::string& name, const std::string& unit) {
    return unit.empty() ? name : name + " [" + unit + "]";
}

} // namespace

void AppendCsvField(std::string& out, const std::string& field) {
    // Fields with no comma, quote, CR or LF are copied as they are. For example, a field holding
    // say "hi" becomes "say ""hi""" once quoted, with each inner quote doubled.
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvNumber(std::string& out, double v) {
    // to_chars can write a sign before a NaN; this branch always writes plain "nan".
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    // Thirty-two bytes hold the shortest form of any double, so result.ptr always points to the
    // end of the written text.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

std::string PlotDataCsv(const TPlotRecord& record) {
    std::string out;
    std::size_t rows = 0;
    bool first = true;
    for (const TPlotLine& line : record.Lines) {
        if (!first)
            out += ',';
        first = false;
        AppendCsvField(out, ColumnTitle(line.XName, line.XUnit));
        out += ',';
        AppendCsvField(out, ColumnTitle(line.YName, line.YUnit));
        // A line counts only up to its shorter vector. Lines with 3 and 5 points give 5 value
        // rows.
        rows = std::max(rows, std::min(line.X.size(), line.Y.size()));
    }
    out += "\r\n";
    for (std::size_t i = 0; i < rows; ++i) {
        first = true;
        for (const TPlotLine& line : record.Lines) {
            if (!first)
                out += ',';
            first = false;
            if (i < line.X.size() && i < line.Y.size()) {
                AppendCsvNumber(out, line.X[i]);
                out += ',';
                AppendCsvNumber(out, line.Y[i]);
            } else {
                // A line with no point at this row still fills both of its cells, so the columns
                // to its right stay aligned.
                out += ',';
            }
        }
        out += "\r\n";
    }
    return out;
}

bool WritePlotDataCsv(const std::string& path, const TPlotRecord& record, std::string& error) {
    return WriteFileAtomically(path, PlotDataCsv(record), error);
}

} // namespace bramoli
