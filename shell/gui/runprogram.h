// Starting outside programs and documents, and waiting for a started program while the application
// keeps handling its events (menus stay usable).
#pragma once

#include <QString>
#include <QStringList>

namespace bramoli {

/// Opens a document or starts a command line and waits for the program to end.
/// A command that names an existing file that is not executable is a document: it opens with the
/// desktop's handler and is not waited for. Otherwise the command line is split (SplitCommandLine) and
/// the program started directly, never through a shell, in the current directory; the event loop runs
/// until the program ends or StopRequested is set (the program then keeps running). The exit code is
/// not examined. When nothing could be started, the failure is reported in a message box and the
/// result is false.
bool RunProgramOK(const QString& command);

/// What a wait that ends through StopRequested does with the program still running.
enum class TOnStop {
    LeaveRunning, ///< the program goes on by itself
    EndProgram,   ///< the program is asked to end (SIGTERM) and killed when it has not ended in time
};

/// RunProgramOK with the choice of what a stop does. With EndProgram the call returns only when the
/// program has ended, so that the files it reads can be removed afterwards.
bool RunProgramOK(const QString& command, TOnStop onStop);

/// How long a program asked to end may take before it is killed.
inline constexpr int EndProgramGraceMs = 3000;

/// Checks that the program of a split command line can be started (CheckProgramStart): 0 when it can;
/// otherwise the code the messages show (2 program missing, 3 its directory missing, 13 not
/// executable). A program without a directory part is looked for on the PATH. resolved receives the
/// program's path.
int CheckProgram(const QString& program, QString& resolved);

/// Starts a command line without waiting for it (through the platform layer). On failure returns false
/// with the code (2 missing program, 3 missing directory, else errno).
bool StartCommandLine(const QString& commandLine, int& errorCode);

} // namespace bramoli
