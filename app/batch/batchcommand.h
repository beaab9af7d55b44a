// The command line of bramoli-batch: its verbs, their arguments, the help text and the exit codes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bramoli {

/// The text of --help: usage, verbs, options and exit codes.
std::string BatchHelpText();

/// Whether the command draws (the plot verb) and so needs a QGuiApplication; the others need only a
/// QCoreApplication.
bool BatchNeedsDrawing(const std::vector<std::string>& args);

/// Carries out the command (args without the program name). Results and help go to out, errors and
/// (when progress is set) progress lines to err; the engine's output passes through the process's own
/// streams. programDir is the directory of the executable. Returns the exit code.
int RunBatch(const std::vector<std::string>& args, const std::string& programDir, std::ostream& out,
             std::ostream& err, bool progress);

} // namespace bramoli
