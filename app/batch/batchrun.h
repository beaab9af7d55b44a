// The run verb of bramoli-batch: Calculate for a deck or form document without a window. The engine is
// found as the program finds it, the form's before and after commands run around it, and the engine's
// output passes through to the caller's standard output and error.
#pragma once

#include <iosfwd>
#include <string>

namespace bramoli {

/// The engine directory for a program directory: EngineDir of the defaults file there when it names an
/// existing directory, else the program directory itself (also when there is no defaults file). False
/// with a message when the defaults file exists but cannot be read.
bool BatchEngineDir(const std::string& programDir, std::string& engineDir, std::string& error);

/// Runs one command line (split as a shell splits words, started directly) in the current directory and
/// waits for it; its output passes through. False with a message when it cannot be started; exitCode
/// then is unchanged. A program that crashed gives false as well, with exitCode -1.
bool RunBatchCommand(const std::string& commandLine, int& exitCode, std::string& error);

/// Whether the file opens as a form document (by its extension or its marker line).
bool IsFormDocument(const std::string& path);

/// Reads the form's before and after commands and checks its file inputs as Calculate does before a
/// run; false after reporting on err why the form cannot run. A missing input file is only a warning.
bool PrepareForm(const std::string& deck, std::string& before, std::string& after, std::ostream& err);

/// Calculate for the deck: the before command of a form document, the engine on the deck in the deck's
/// directory, then the after command. Returns the engine's exit code, or 1 after an error in the input
/// (missing deck, a form document that cannot be read, a missing engine, a command that cannot start),
/// reported on err with the file's name. progress, when given, receives a line per step.
int RunDeckBatch(const std::string& deck, const std::string& programDir, std::ostream& err,
                 std::ostream* progress);

} // namespace bramoli
