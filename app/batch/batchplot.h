// The plot verb of bramoli-batch: a plot file exported as the plot window's Export Plot writes it.
// Needs a QGuiApplication for the pictures.
#pragma once

#include "plotpicture.h"

#include <string>

namespace bramoli {

/// The export format named by a command-line option ("--png", "--svg", "--pdf", "--csv"); none for
/// any other word.
std::optional<TPlotExportFormat> PlotExportOption(const std::string& option);

/// Reads the plot file and writes it to target in the format, drawn as a newly opened plot window shows
/// it; a target without an extension gets the format's, as in the export dialog. False with a message
/// naming the file and what is wrong; an existing target is then untouched. written receives the path.
bool ExportPlotFile(const std::string& plotFile, TPlotExportFormat format, const std::string& target,
                    std::string& written, std::string& error);

} // namespace bramoli
