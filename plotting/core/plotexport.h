// The plotted data as comma-separated text, for use outside the program. Plain C++.
//
// Each plot line gives two columns, its X values and its Y values; the first row names them as
// "name [unit]" (the unit left out when it is empty). Lines with fewer points leave their cells empty
// below their last point. Values are written in the shortest form that reads back to the same double.
// Rows end with CR LF.
#pragma once

#include "plotmodel.h"

#include <string>

namespace bramoli {

/// Appends a CSV field, quoted when it holds a separator, a quote or a line end (quotes inside
/// doubled).
void AppendCsvField(std::string& out, const std::string& field);

/// Appends a number in the shortest text that reads back as the same double ("nan" for a NaN).
void AppendCsvNumber(std::string& out, double v);

/// The CSV text of the record's lines.
std::string PlotDataCsv(const TPlotRecord& record);

/// Writes PlotDataCsv(record) to path, replacing the file only when all of it is written. False with a
/// message naming the file and the reason; the old file is then untouched.
bool WritePlotDataCsv(const std::string& path, const TPlotRecord& record, std::string& error);

} // namespace bramoli
