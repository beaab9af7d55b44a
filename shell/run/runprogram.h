// Starting outside programs and documents, and waiting for a started program while the application
// keeps handling its events (menus stay usable).
#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace bramoli {

/// Whether the user asked the programs that run to stop (Stop table in the window, Ctrl+C in
/// bramoli-batch): the waits below and the table runs end when it is set. One flag for the program.
bool& StopRequest();

/// Opens a document or starts a command line and waits for the program to end.
/// A command that names an existing file that is not executable is a document: it opens with the
/// desktop's handler and is not waited for. Otherwise the command line is split (SplitCommandLine) and
/// the program started directly, never through a shell, in the current directory; the event loop runs
/// until the program ends or StopRequest() is set (the program then keeps running). The exit code is
/// not examined. When nothing could be started, the failure is reported in a message box and the
/// result is false.
bool RunProgramOK(const QString& command);

/// What a wait that ends through StopRequest() does with the program still running.
enum class TOnStop {
    LeaveRunning, ///< the program goes on by itself
    EndProgram,   ///< the program is asked to end (SIGTERM) and killed when it has not ended in time
};

/// RunProgramOK with the choice of what a stop does. With EndProgram the call returns only when the
/// program has ended, so that the files it reads can be removed afterwards.
bool RunProgramOK(const QString& command, TOnStop onStop);

/// RunProgramOK that also gives back how the program ended: its exit code, -1 when it crashed or was
/// killed, 0 when no end was seen (a document opened, or a stop left the program running).
bool RunProgramOK(const QString& command, TOnStop onStop, int& exitCode);

/// How long a program asked to end may take before it is killed.
inline constexpr int EndProgramGraceMs = 3000;

/// What StartProgram did with a command.
enum class TStarted {
    Running, ///< the program runs in the process given back
    Opened,  ///< the command named a document, which the desktop opened: nothing to wait for
    Failed,  ///< nothing could be started; the failure has been reported as RunProgramOK reports it
};

/// Which process group a started program joins.
enum class TProcessGroup {
    Shared, ///< ours (a Ctrl+C in a terminal reaches it too)
    Own,    ///< a new one led by the program: signals to our group (Ctrl+C) do not reach it
};

/// Starts a command line as RunProgramOK does, without waiting: the process (a child of parent) is
/// given back while the program runs.
TStarted StartProgram(const QString& command, QProcess*& process, QObject* parent,
                      TProcessGroup group = TProcessGroup::Shared);

/// Checks that the command can be started as RunProgramOK would start it (a document passes); false
/// after reporting why not, with RunProgramOK's messages.
bool CheckCommand(const QString& command);

/// Ends the programs that still run: SIGTERM to each, then SIGKILL to those still running after
/// EndProgramGraceMs. A program that leads its own process group gets the signals for its whole group. The
/// event loop runs meanwhile; returns when all have ended.
void EndPrograms(const QList<QPointer<QProcess>>& processes);

/// Checks that the program of a split command line can be started (CheckProgramStart): 0 when it can;
/// otherwise the code the messages show (2 program missing, 3 its directory missing, 13 not
/// executable). A program without a directory part is looked for on the PATH. resolved receives the
/// program's path.
int CheckProgram(const QString& program, QString& resolved);

/// Starts a command line without waiting for it (through the platform layer). On failure returns false
/// with the code (2 missing program, 3 missing directory, else errno).
bool StartCommandLine(const QString& commandLine, int& errorCode);

} // namespace bramoli
